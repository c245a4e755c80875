#include "stage_route.h"

#include <array>

namespace varnel {

namespace {

constexpr std::array<StageRoute, kStageCount> kRoutes = {{
    {StageId::Put, "PutWorker", std::nullopt, BufferId::Buffer1},
    {StageId::Move1, "Move1Worker", BufferId::Buffer1, BufferId::Buffer2},
    {StageId::Move2, "Move2Worker", BufferId::Buffer1, BufferId::Buffer3},
    {StageId::Move3, "Move3Worker", BufferId::Buffer2, BufferId::Buffer4},
    {StageId::Move4, "Move4Worker", BufferId::Buffer3, BufferId::Buffer4},
    {StageId::Get, "GetWorker", BufferId::Buffer4, std::nullopt},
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
