#pragma once

// The rows of the inspector's tables, worked out from a snapshot and the
// run's history and worded for a learner: who each worker is, what it
// does, what it waits for and holds; each buffer's semaphores, lock and
// waiters; each stage's figures.

#include <cstdint>
#include <string>
#include <vector>

#include "inspect/run_history.h"
#include "inspect/worker_state.h"
#include "port/env.h"
#include "text_language.h"

namespace varnel::inspect {

struct ThreadRow {
  port::WorkerId id = port::kNoWorker;
  std::string name;  // "Move1 #2"
  WorkerState state = WorkerState::kStarting;
  std::string waitsFor;    // "Buffer2 的空位（0/10）", or ""
  std::string holds;       // "Buffer1 的锁、Buffer2 的空位", or ""
  std::int64_t forUs = 0;  // in its present place since
  int itemsMoved = 0;
};

struct BufferRow {
  BufferId buffer = BufferId::Buffer1;
  std::string freePlaces;    // "3/10"
  std::string filledPlaces;  // "7/10"
  std::string lockOwner;     // "Move1 #1", or "无"
  // Who waits, in the order they will be served: "Put #1、Put #2", or "".
  std::string freeWaiters;
  std::string filledWaiters;
  std::string lockWaiters;
};

struct StageRow {
  StageId stage = StageId::Put;
  int threads = 0;
  int transfers = 0;
  double itemsPerSecond = 0;
  double semaphoreWaitMeanMs = 0;
  double semaphoreWaitP95Ms = 0;
  double lockWaitMeanMs = 0;
  double lockWaitP95Ms = 0;
};

// "Move1 #2" for a worker of the run; its name for any other.
std::string WorkerLabel(const port::WorkerInfo& w);
// "Buffer2 的空位", "Buffer1 的数据", "Buffer3 的锁", "输入文件的锁"
// ("free places of Buffer2", "items of Buffer1", "lock of Buffer3", "lock
// of the input file" in English).
std::string ObjectLabel(const port::ObjectTag& tag, const std::string& name,
                        Language language = Language::kChinese);

// One row per live worker, by stage and slot.
std::vector<ThreadRow> ThreadRows(const port::Snapshot& s, const RunHistory& h,
                                  Language language = Language::kChinese);
// One row per buffer of the run; none before the first Start.
std::vector<BufferRow> BufferRows(const port::Snapshot& s,
                                  Language language = Language::kChinese);
std::vector<StageRow> StageRows(const port::Snapshot& s, const RunHistory& h);

// "0.4 秒", "12 秒", "3 分 05 秒" ("0.4 s", "12 s", "3 min 05 s").
std::string DurationText(std::int64_t us,
                         Language language = Language::kChinese);

}  // namespace varnel::inspect
