#pragma once

// What the schedule checker explores: a run's protocol reduced to what
// decides whether a worker can move. Each worker repeats its stage's
// operations for ever; a semaphore is a count between 0 and its maximum, a
// lock an owner with a recursion count. Time is left out (a pause or a hold
// only delays a worker, and a loaded machine may delay it more), and so is
// the content of the buffers: no operation waits for an entry of a list,
// only for units and locks, so the lists cannot change who may move.

#include <array>
#include <cstdint>
#include <vector>

#include "pipeline_state.h"
#include "protocol.h"

namespace varnel::check {

// The model's semaphores: 2 * buffer + 0 for emptySlots, + 1 for fullSlots.
inline constexpr int kSemaphoreCount = 2 * kBufferCount;
inline constexpr int SemaphoreIndex(BufferId b, SlotKind k) {
  return 2 * static_cast<int>(b) + (k == SlotKind::kFullSlots ? 1 : 0);
}

// One step of a worker's sequence. A transfer is two steps, its beginning
// and its end, so that two transfers can be seen overlapping.
enum class StepKind : std::uint8_t {
  kWait,           // P: object is a semaphore index
  kSignal,         // V: object is a semaphore index
  kLock,           // object is a buffer index
  kUnlock,         // object is a buffer index
  kBeginTransfer,  // takes note of the source's oldest entry
  kEndTransfer,    // removes it and hands the item on
};

struct Step {
  StepKind kind = StepKind::kBeginTransfer;
  std::int8_t object = 0;
  // The index of the protocol operation this step comes from.
  std::int8_t operation = 0;
};

// True for the steps a worker can be held at: a wait, a lock, and the end
// of a transfer (where another worker may overlap it). The others never
// block and are carried out together with the step before them.
inline bool IsStoppingStep(StepKind k) {
  return k == StepKind::kWait || k == StepKind::kLock ||
         k == StepKind::kEndTransfer;
}

struct StageModel {
  int threads = 0;
  std::vector<Step> steps;
  int endTransfer = 0;  // index of the kEndTransfer step
  // The buffers a transfer of this stage works on (its source and its
  // destination).
  std::array<bool, kBufferCount> touches{};
};

struct Model {
  std::array<StageModel, kStageCount> stages;
  std::array<int, kSemaphoreCount> initial{};
  std::array<int, kSemaphoreCount> maximum{};

  int WorkerCount() const;
  // The stage of worker `w`, numbering the workers stage by stage.
  StageId StageOfWorker(int w) const;
  // The first worker of `stage`.
  int FirstWorker(StageId stage) const;
};

// The model of a run of `protocol` with these thread counts and capacities.
// Requires a protocol Validate accepts for these capacities.
Model BuildModel(const Protocol& protocol,
                 const std::array<int, kStageCount>& threads,
                 const BufferCapacities& capacities);

}  // namespace varnel::check
