#pragma once

// Where each stage takes its items from and puts them, and the texts a
// worker writes into the labels of each buffer and into the thread labels.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "pipeline_state.h"
#include "port/env.h"

namespace varnel {

// One synchronisation object of a transfer: a buffer's free places, filled
// places or lock.
struct RouteObject {
  BufferId buffer;
  port::ObjectKind kind;
  bool operator==(const RouteObject&) const = default;
};

struct StageRoute {
  StageId stage;
  std::optional<BufferId> source;       // none for Put: it makes the item
  std::optional<BufferId> destination;  // none for Get: the item is discarded
  // What a transfer waits for, in this order: every semaphore before any
  // lock (a worker never waits for a semaphore while it holds a lock), and
  // locks in buffer order, so no two workers can wait for each other.
  std::array<RouteObject, 4> waits;
  int waitCount;
  // What it gives back after the hold, in this order: each lock first,
  // then the unit that lets the next stage in.
  std::array<RouteObject, 4> giveBacks;
  int giveBackCount;

  std::span<const RouteObject> Waits() const {
    return {waits.data(), static_cast<std::size_t>(waitCount)};
  }
  std::span<const RouteObject> GiveBacks() const {
    return {giveBacks.data(), static_cast<std::size_t>(giveBackCount)};
  }
};

const StageRoute& RouteOf(StageId stage);

// The stage of a worker the run created, from its tag; none for others.
std::optional<StageId> StageOfWorker(const port::WorkerInfo& w);
// The buffer of an object the run created, from its tag; none for others.
std::optional<BufferId> BufferOfObject(const port::ObjectTag& tag);
// The tags Start gives a worker and each object of a buffer.
port::WorkerTag TagOfWorker(StageId stage, int slot);
port::ObjectTag TagOfObject(BufferId buffer, port::ObjectKind kind,
                            port::ObjectId partner = port::kNoObject);
const char* StageName(StageId stage);
const char* BufferName(BufferId buffer);

// Label texts of a buffer; each holds one "%d".
struct BufferTexts {
  const char* count;  // "Buffer1数据个数：%d"
  const char* free;   // "Buffer1空闲个数：%d"
  const char* put;  // "已放入的数据个数：%d" or "已放入的数据:%d"
};
const BufferTexts& TextsOf(BufferId buffer);

// Thread labels as the workers write them (ASCII colons).
inline constexpr const char* kWorkerRunningText = "运行线程数:%d";
inline constexpr const char* kWorkerWaitingText = "等待/阻塞线程数:%d";

// `pattern` with its "%d" replaced by `value` in signed decimal.
std::string FormatInt(std::string_view pattern, long long value);

}  // namespace varnel
