#pragma once

// The one record through which every part of the program cooperates: the
// configuration of a run, the four bounded buffers with their
// synchronisation objects, counters and item numbers, the run-wide counters
// and clock readings, the item source, two flags passed between the dialogs
// and Start, the thread table of every stage and the main-window controls
// the engine writes. Fields are read and written in place; the comments say
// what guards each.

#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "port/env.h"
#include "port/sync_objects.h"

namespace varnel {

struct Protocol;
class ProtocolRecord;
class MoveGate;

enum class StageId : int { Put, Move1, Move2, Move3, Move4, Get };
enum class BufferId : int { Buffer1, Buffer2, Buffer3, Buffer4 };
enum class InputMode : std::int32_t { None = -1, RandomChar = 0, FromFile = 1 };

inline constexpr int kStageCount = 6;
inline constexpr int kBufferCount = 4;
inline constexpr int kMaxStageThreads = 10;
inline constexpr int kTransferHoldMs = 500;

inline constexpr std::array<StageId, kStageCount> kAllStages = {
    StageId::Put,   StageId::Move1, StageId::Move2,
    StageId::Move3, StageId::Move4, StageId::Get};
inline constexpr std::array<BufferId, kBufferCount> kAllBuffers = {
    BufferId::Buffer1, BufferId::Buffer2, BufferId::Buffer3, BufferId::Buffer4};

// A main-window control, by its ID; 0 while unbound.
using ViewElement = int;

// The number of an item, given when Put makes it (item_identity.h); 0
// numbers no item.
using ItemId = std::uint64_t;
inline constexpr ItemId kNoItem = 0;

// A stage's worker threads: slots 0 to threadCount-1 hold the workers of the
// current or the last run. A slot keeps the worker's handle, through which
// Pause, Continue and End reach it; the handle also names the worker.
struct StageThreadTable {
  struct Slot {
    port::WorkerId handle = port::kNoWorker;
  };
  std::array<Slot, kMaxStageThreads> threadSlots{};
};

struct StageState {
  std::int32_t threadCount = 2;  // 0..kMaxStageThreads; set between runs
  std::int32_t speedMs = 0;      // 0..5000; set between runs
  StageThreadTable threads;      // window thread only
};

struct BufferState {
  std::int32_t capacity = 10;  // 0..20; set between runs
  // Changed by workers inside their transfer (the layer runs one worker's
  // computation at a time, so this is sound whatever the protocol; the
  // standard protocol changes it only while the worker owns `lock`); Reset
  // changes them when no worker exists.
  std::int32_t count = 0;
  std::atomic<std::int32_t> putCount{0};  // also read outside the lock
  // The number of the item at each position of `list`, front first. Guarded
  // like `count`: changed by a worker inside its transfer, right after its
  // change of `list`; Reset empties it when no worker exists, and End
  // leaves it as the stopped workers left it, like the list.
  std::deque<ItemId> itemIds;

  // Created afresh by every Start; never used again after the next one.
  std::shared_ptr<port::Semaphore> emptySlots;
  std::shared_ptr<port::Semaphore> fullSlots;
  std::shared_ptr<port::Mutex> lock;

  ViewElement list = 0;  // bound by every Start
  ViewElement putLabel = 0, countLabel = 0, freeLabel = 0, fillBar = 0;
};

struct PipelineState {
  PipelineState() = default;
  PipelineState(const PipelineState&) = delete;
  PipelineState& operator=(const PipelineState&) = delete;

  std::array<StageState, kStageCount> stages{};
  std::array<BufferState, kBufferCount> buffers{};

  std::atomic<std::int32_t> totalThreads{0};    // written by the window thread
  std::atomic<std::int32_t> runningThreads{0};  // one up and down per transfer
  std::int32_t waitingThreads = 0;              // window thread only
  std::atomic<std::int32_t> startClock{0};      // written by the window thread
  std::atomic<std::int32_t> lastGetClock{0};    // latest Get transfer wins
  std::atomic<std::int32_t> runTimeMs{0};
  // The number the next item gets. Every run numbers its items from 1:
  // Reset and Start set it back, so item 5 is the fifth item of the run in
  // the inspector, the trace, a replay and a run file alike.
  std::atomic<ItemId> nextItemId{1};

  InputMode inputMode = InputMode::None;  // set between runs
  std::string inputFilePath;              // set between runs
  std::int64_t fileReadPos = 0;           // guarded by fileLock
  // Makes reading the next input line and advancing fileReadPos one step;
  // created afresh by every Start, taken only by ReadNextLine.
  std::shared_ptr<port::Mutex> fileLock;

  // The protocol the workers follow; null for the standard one. Set
  // between runs only (never while a worker exists), and only to one that
  // passed Validate.
  std::shared_ptr<const Protocol> protocol;
  // What the run's protocol did and where each worker stands in it; made
  // afresh by every Start and Reset, read from any thread.
  std::shared_ptr<ProtocolRecord> protocolRecord;
  // Holds the workers to a schedule (move_gate.h); null for a free run.
  // Set between runs only, on the simulated clock.
  std::shared_ptr<MoveGate> moveGate;

  std::uint8_t startConfirmed = 1;
  std::uint8_t paramsSet = 0;

  ViewElement totalLabel = 0, waitingLabel = 0, runningLabel = 0;

  StageState& stage(StageId id) { return stages[static_cast<int>(id)]; }
  BufferState& buffer(BufferId id) { return buffers[static_cast<int>(id)]; }
};

// The process-wide instance the program runs on. Tests make their own.
PipelineState& ProcessPipeline();

// Free places: capacity - count.
inline std::int32_t FreePlaces(const BufferState& b) {
  return b.capacity - b.count;
}

// Waiting workers as the workers show them: totalThreads - runningThreads.
inline std::int32_t WaitingWorkers(std::int32_t total, std::int32_t running) {
  return total - running;
}

// entries * 100 / capacity, truncated; 0 for a buffer of capacity 0, which
// can hold nothing.
inline int FillPercent(int entries, std::int32_t capacity) {
  if (capacity <= 0) return 0;
  return entries * 100 / capacity;
}

// Items ever placed into Buffer1.
inline std::int32_t ProducedTotal(const PipelineState& s) {
  return s.buffers[0].putCount.load();
}

// Items taken out of Buffer4 by Get: putCount - count.
inline std::int32_t ConsumedTotal(const PipelineState& s) {
  return s.buffers[3].putCount.load() - s.buffers[3].count;
}

}  // namespace varnel
