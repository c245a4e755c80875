/*
 * Turns a protocol, a thread count per stage and the buffer capacities into the tables a search
 * runs on: one flat step list per stage, and a start value and a ceiling per semaphore. Stages
 * hold thread counts rather than single workers, so workers exist only as numbers from 0 up, given
 * out stage by stage. The lookup functions translate between these numbers and stages by summing
 * the thread counts.
 */
#include "check/model.h"

namespace varnel::check {

namespace {

// The buffers a stage's transfer reads from and writes to.
std::array<bool, kBufferCount> TouchedBuffers(StageId stage) {
  std::array<bool, kBufferCount> t{};
  auto mark = [&t](BufferId b) { t[static_cast<int>(b)] = true; };
  // Put and Get mark one buffer, each move marks two. The moves form two paths between Buffer1 and
  // Buffer4: Move1 and Move3 over Buffer2, Move2 and Move4 over Buffer3.
  switch (stage) {
    case StageId::Put:
      mark(BufferId::Buffer1);
      break;
    case StageId::Move1:
      mark(BufferId::Buffer1);
      mark(BufferId::Buffer2);
      break;
    case StageId::Move2:
      mark(BufferId::Buffer1);
      mark(BufferId::Buffer3);
      break;
    case StageId::Move3:
      mark(BufferId::Buffer2);
      mark(BufferId::Buffer4);
      break;
    case StageId::Move4:
      mark(BufferId::Buffer3);
      mark(BufferId::Buffer4);
      break;
    case StageId::Get:
      mark(BufferId::Buffer4);
      break;
  }
  return t;
}

}  // namespace

int Model::WorkerCount() const {
  int n = 0;
  for (const StageModel& s : stages) n += s.threads;
  return n;
}

// Takes each stage's threads off `w` until the rest falls inside a stage. With thread counts 2, 1,
// ... worker 2 leaves 0 after the first stage, and 0 < 1 picks the second. A stage without threads
// is passed over, and a number past the last worker ends as Get.
StageId Model::StageOfWorker(int w) const {
  for (int s = 0; s < kStageCount; ++s) {
    if (w < stages[s].threads) return static_cast<StageId>(s);
    w -= stages[s].threads;
  }
  return StageId::Get;
}

// For a stage without threads this is the number where the next stage starts, so it names a worker
// of `stage` only if the stage has threads.
int Model::FirstWorker(StageId stage) const {
  int n = 0;
  for (int s = 0; s < static_cast<int>(stage); ++s) n += stages[s].threads;
  return n;
}

Model BuildModel(const Protocol& protocol,
                 const std::array<int, kStageCount>& threads,
                 const BufferCapacities& capacities) {
  Model m;
  for (BufferId b : kAllBuffers) {
    const int cap = capacities[static_cast<int>(b)];
    // Both semaphores of a buffer share its capacity as ceiling; only their start values depend on
    // the protocol and the kind.
    for (SlotKind k : {SlotKind::kEmptySlots, SlotKind::kFullSlots}) {
      m.initial[SemaphoreIndex(b, k)] = InitialValue(protocol, b, k, cap);
      m.maximum[SemaphoreIndex(b, k)] = cap;
    }
  }
  for (StageId id : kAllStages) {
    StageModel& sm = m.stages[static_cast<int>(id)];
    sm.threads = threads[static_cast<int>(id)];
    sm.touches = TouchedBuffers(id);
    const auto& ops = protocol.stage(id).operations;
    for (int i = 0; i < static_cast<int>(ops.size()); ++i) {
      const Operation& op = ops[i];
      const auto b = static_cast<std::int8_t>(op.buffer);
      // Kept because step and operation indices drift apart after a transfer: in wait, lock,
      // transfer, unlock the unlock is operation 3 but step 4.
      const auto at = static_cast<std::int8_t>(i);
      switch (op.kind) {
        case OperationKind::kWaitFree:
          sm.steps.push_back({StepKind::kWait,
                              static_cast<std::int8_t>(SemaphoreIndex(
                                  op.buffer, SlotKind::kEmptySlots)),
                              at});
          break;
        case OperationKind::kWaitFilled:
          sm.steps.push_back({StepKind::kWait,
                              static_cast<std::int8_t>(SemaphoreIndex(
                                  op.buffer, SlotKind::kFullSlots)),
                              at});
          break;
        case OperationKind::kSignalFree:
          sm.steps.push_back({StepKind::kSignal,
                              static_cast<std::int8_t>(SemaphoreIndex(
                                  op.buffer, SlotKind::kEmptySlots)),
                              at});
          break;
        case OperationKind::kSignalFilled:
          sm.steps.push_back({StepKind::kSignal,
                              static_cast<std::int8_t>(SemaphoreIndex(
                                  op.buffer, SlotKind::kFullSlots)),
                              at});
          break;
        case OperationKind::kLock:
          sm.steps.push_back({StepKind::kLock, b, at});
          break;
        case OperationKind::kUnlock:
          sm.steps.push_back({StepKind::kUnlock, b, at});
          break;
        case OperationKind::kTransfer:
          sm.steps.push_back({StepKind::kBeginTransfer, 0, at});
          // Read between the two pushes, so the size is the index the end step is about to get:
          // after a wait and a lock the beginning is step 2 and this becomes 3.
          sm.endTransfer = static_cast<int>(sm.steps.size());
          sm.steps.push_back({StepKind::kEndTransfer, 0, at});
          break;
      }
    }
  }
  return m;
}

}  // namespace varnel::check
