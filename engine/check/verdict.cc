/*
 * Translates between the flat worker numbers of a model and references by stage and slot, and
 * records where each worker of a machine stands. The records name stages, buffers and operations
 * instead of indices, so a report can be written without the machine.
 */
#include "check/verdict.h"

namespace varnel::check {

WorkerRef RefOf(const Model& model, int worker) {
  const StageId stage = model.StageOfWorker(worker);
  return {stage, worker - model.FirstWorker(stage)};
}

// Undoes RefOf: if a stage starts at worker 3, its slot 1 is worker 4.
int WorkerIndex(const Model& model, const WorkerRef& ref) {
  return model.FirstWorker(ref.stage) + ref.slot;
}

std::vector<WorkerPosition> PositionsOf(const Model& model,
                                        const Machine& m) {
  std::vector<WorkerPosition> out;
  for (int w = 0; w < static_cast<int>(m.workers.size()); ++w) {
    WorkerPosition p;
    p.worker = RefOf(model, w);
    const Step& step = StepAt(model, m, w);
    p.operation = step.operation;
    p.blocked = !CanMove(model, m, w);
    p.inTransfer = InTransfer(model, m, w);
    for (int b = 0; b < kBufferCount; ++b) {
      if (m.workers[w].locks[b] > 0) {
        p.owns.push_back({static_cast<BufferId>(b), ObjectKind::kLock});
      }
    }
    // Tested together with `blocked`: a worker standing at a wait it can pass is not recorded as
    // waiting.
    if (p.blocked && step.kind == StepKind::kWait) {
      p.waits = true;
      p.waitsFor = {static_cast<BufferId>(step.object / 2),
                    step.object % 2 ? ObjectKind::kFullSlots
                                    : ObjectKind::kEmptySlots};
    } else if (p.blocked && step.kind == StepKind::kLock) {
      p.waits = true;
      p.waitsFor = {static_cast<BufferId>(step.object), ObjectKind::kLock};
      p.waitsForOwnedLock = true;
      // A worker blocked at a lock implies an owner, so the entry is used as a worker number
      // without a test.
      p.lockOwner = RefOf(model, m.owner[step.object]);
    }
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace varnel::check
