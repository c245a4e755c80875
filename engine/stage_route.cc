/*
 * Fixed tables give each stage its buffers and the objects a transfer waits for and gives back;
 * small lookups turn stages and buffers into tags, names and label texts. Table lookups index by
 * the enum value cast to int without a range check, so row order must match StageId and BufferId.
 * Tags carry that same number as their group, which lets a stage or buffer be recovered from a tag
 * later.
 */
#include "stage_route.h"

#include <array>

namespace varnel {

namespace {

using port::ObjectKind;

constexpr RouteObject Free(BufferId b) {
  return {b, ObjectKind::kFreePlaces};
}
constexpr RouteObject Filled(BufferId b) {
  return {b, ObjectKind::kFilledPlaces};
}
constexpr RouteObject Lock(BufferId b) {
  return {b, ObjectKind::kBufferLock};
}

// A mover takes an item from `src` to `dst`.
constexpr StageRoute Mover(StageId stage, BufferId src, BufferId dst) {
  // Locks are taken source first, so `src` must be the lower buffer to keep buffer order. Move1
  // waits for filled 1, free 2, lock 1, lock 2, then gives back free 1 and filled 2 among its
  // unlocks.
  return {stage, src,
          dst,   {Filled(src), Free(dst), Lock(src), Lock(dst)},
          4,     {Lock(src), Free(src), Lock(dst), Filled(dst)},
          4};
}

constexpr BufferId kB1 = BufferId::Buffer1;
constexpr BufferId kB4 = BufferId::Buffer4;

// Put and Get use two entries per array; the repeated locks are padding beyond the counts, which
// Waits() and GiveBacks() leave out.
constexpr std::array<StageRoute, kStageCount> kRoutes = {{
    {StageId::Put,
     std::nullopt,
     kB1,
     {Free(kB1), Lock(kB1), Lock(kB1), Lock(kB1)},
     2,
     {Lock(kB1), Filled(kB1), Lock(kB1), Lock(kB1)},
     2},
    Mover(StageId::Move1, kB1, BufferId::Buffer2),
    Mover(StageId::Move2, kB1, BufferId::Buffer3),
    Mover(StageId::Move3, BufferId::Buffer2, kB4),
    Mover(StageId::Move4, BufferId::Buffer3, kB4),
    {StageId::Get,
     kB4,
     std::nullopt,
     {Filled(kB4), Lock(kB4), Lock(kB4), Lock(kB4)},
     2,
     {Lock(kB4), Free(kB4), Lock(kB4), Lock(kB4)},
     2},
}};

constexpr std::array<BufferTexts, kBufferCount> kTexts = {{
    {"Buffer1数据个数：%d", "Buffer1空闲个数：%d", "已放入的数据个数：%d"},
    {"Buffer2数据个数：%d", "Buffer2空闲个数：%d", "已放入的数据:%d"},
    {"Buffer3数据个数：%d", "Buffer3空闲个数：%d", "已放入的数据:%d"},
    {"Buffer4数据个数：%d", "Buffer4空闲个数：%d", "已放入的数据:%d"},
}};

}  // namespace

const StageRoute& RouteOf(StageId stage) {
  return kRoutes[static_cast<int>(stage)];
}

std::optional<StageId> StageOfWorker(const port::WorkerInfo& w) {
  if (w.tag.group < 0 || w.tag.group >= kStageCount) return std::nullopt;
  return static_cast<StageId>(w.tag.group);
}

std::optional<BufferId> BufferOfObject(const port::ObjectTag& tag) {
  // The input file's lock has group -1 and so belongs to no buffer.
  if (tag.group < 0 || tag.group >= kBufferCount) return std::nullopt;
  return static_cast<BufferId>(tag.group);
}

port::WorkerTag TagOfWorker(StageId stage, int slot) {
  return {static_cast<int>(stage), slot};
}

port::ObjectTag TagOfObject(BufferId buffer, port::ObjectKind kind,
                            port::ObjectId partner) {
  return {static_cast<int>(buffer), kind, partner};
}

const char* StageName(StageId stage) {
  static constexpr const char* kNames[] = {"Put",   "Move1", "Move2",
                                           "Move3", "Move4", "Get"};
  return kNames[static_cast<int>(stage)];
}

const char* BufferName(BufferId buffer) {
  static constexpr const char* kNames[] = {"Buffer1", "Buffer2", "Buffer3",
                                           "Buffer4"};
  return kNames[static_cast<int>(buffer)];
}

const BufferTexts& TextsOf(BufferId buffer) {
  return kTexts[static_cast<int>(buffer)];
}

// Only the first "%d" is replaced, so "Buffer2空闲个数：%d" with 7 gives "Buffer2空闲个数：7"; a pattern
// without one comes back unchanged.
std::string FormatInt(std::string_view pattern, long long value) {
  std::string out;
  const auto at = pattern.find("%d");
  if (at == std::string_view::npos) return std::string(pattern);
  out.append(pattern.substr(0, at));
  out.append(std::to_string(value));
  out.append(pattern.substr(at + 2));
  return out;
}

}  // namespace varnel
