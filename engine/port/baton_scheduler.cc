/*
 * Passes one baton between the driver and the worker threads under the layer lock. A worker sleeps
 * on its own condition variable until baton_ names it, the driver on batonBack_ until baton_ is
 * null. Step hands the baton out; Park, or Exited for a worker that ends, gives it back.
 */
#include "port/baton_scheduler.h"

#include "port/one_processor.h"

namespace varnel::port {

void BatonScheduler::KeepWorkersOn(EnvCore& core, int processor) {
  LayerLock lk(core.mu_);
  processor_ = processor;
}

void BatonScheduler::AwaitFirstRun(EnvCore& core, WorkerRecord& w) {
  StayOnProcessor(processor_);
  while (baton_ != &w) core.mu_.Wait(w.cv);
}

void BatonScheduler::Park(EnvCore& core, WorkerRecord& w) {
  if (chainLeft_ > 0 && !core.AnyRunnableCall()) {
    if (WorkerRecord* next = NextWorker(core)) {
      --chainLeft_;
      ++chained_;
      baton_ = next;
      // The parking worker may itself be the earliest ready one; it already has the baton.
      if (next == &w) return;
      next->cv.notify_one();
      while (baton_ != &w) core.mu_.Wait(w.cv);
      return;
    }
  }
  // Hand the baton back; the driver returns it only once w is ready.
  baton_ = nullptr;
  batonBack_.notify_all();
  while (baton_ != &w) core.mu_.Wait(w.cv);
}

void BatonScheduler::Exited(EnvCore& core, WorkerRecord& w) {
  // Without this hand-back the driver would wait forever for a worker that has ended.
  if (baton_ == &w) {
    baton_ = nullptr;
    batonBack_.notify_all();
  }
}

// In a chain, a worker other than `w` may be the one that ends this wait.
void BatonScheduler::RunUntilParked(EnvCore& core, WorkerRecord& w) {
  baton_ = &w;
  w.cv.notify_one();
  while (baton_ != nullptr) core.mu_.Wait(batonBack_);
}

void BatonScheduler::UnwindAll(EnvCore& core) {
  // Simulated workers move only with the baton: hand it to each in turn
  // until every one has unwound.
  for (auto& w : core.workers_)
    while (!w->exited) RunUntilParked(core, *w);
}

void BatonScheduler::RunPendingCalls(EnvCore& core) {
  LayerLock lk(core.mu_);
  while (core.RunOneCallHoldingLayer()) {
  }
}

WorkerRecord* BatonScheduler::NextWorker(EnvCore& core) {
  WorkerRecord* pick = nullptr;
  for (auto& w : core.workers_) {
    if (w->exited || w->block == Block::kRunning) continue;
    if (!core.Ready(*w)) continue;
    if (pick == nullptr || w->parkSeq < pick->parkSeq) pick = w.get();
  }
  return pick;
}

BatonScheduler::StepKind BatonScheduler::Step(EnvCore& core,
                                              std::uint64_t chain,
                                              std::uint64_t* slices) {
  LayerLock lk(core.mu_);
  *slices = 0;
  if (core.RunOneCallHoldingLayer()) {
    *slices = 1;
    return StepKind::kViewCall;
  }
  WorkerRecord* pick = NextWorker(core);
  if (pick == nullptr) return StepKind::kNone;
  // Set before the hand-over because Park spends it on the worker threads. With chain 5 and two
  // slices following, slices becomes 3.
  chainLeft_ = chain;
  chained_ = 0;
  RunUntilParked(core, *pick);
  *slices = 1 + chained_;
  // Leaves no allowance behind, so the hand-overs of UnwindAll start no chain.
  chainLeft_ = 0;
  chained_ = 0;
  return StepKind::kWorker;
}

bool BatonScheduler::NextWakeUp(EnvCore& core, std::int64_t nowUs,
                                std::int64_t* atUs) {
  LayerLock lk(core.mu_);
  bool any = false;
  for (auto& w : core.workers_) {
    if (w->exited || w->suspended || w->stopped) continue;
    // A sleep due exactly now is not counted: at 5000, wake-ups at 5000, 9000 and 7000 give 7000.
    if (w->block != Block::kSleeping || w->wakeAtUs <= nowUs) continue;
    if (!any || w->wakeAtUs < *atUs) *atUs = w->wakeAtUs;
    any = true;
  }
  return any;
}

}  // namespace varnel::port
