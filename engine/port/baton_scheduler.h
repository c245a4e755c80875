#pragma once

// The scheduling of a simulated run: only the worker holding the baton runs;
// every other one is parked. A driver (SimEnv) takes one step at a time:
// a pending view call first, oldest first, carried out by the driver
// itself; else the ready worker that parked earliest, which runs to its
// next checkpoint and hands the baton back; else nothing can happen before
// the clock moves. Every outcome is the same on every machine.
//
// Handing the baton between threads costs a wake-up of a sleeping thread,
// which dominates a fast-forward. So a step may let up to `chain` further
// worker slices follow without the driver: a worker that parks picks the
// next slice itself, exactly as the driver would (a runnable view call
// sends the baton back to the driver first), and hands the baton straight
// to that worker, or runs on when that worker is itself. The order of
// slices is the same as with one slice per step.

#include <condition_variable>
#include <cstdint>

#include "port/env_core.h"

namespace varnel::port {

class BatonScheduler final : public Scheduler {
 public:
  void AwaitFirstRun(EnvCore& core, WorkerRecord& w) override
      REQUIRES(core.mu_);
  void Park(EnvCore& core, WorkerRecord& w) override REQUIRES(core.mu_);
  bool Yield(EnvCore& core, WorkerRecord& w) override REQUIRES(core.mu_) {
    return false;  // parked as a sleep that is over at once
  }
  void Available(EnvCore& core, const void* object) override
      REQUIRES(core.mu_) {}  // the driver looks at every parked worker
  // A simulated worker moves only with the baton; the wake-up only makes it
  // look again.
  void Wake(EnvCore& core, WorkerRecord& w) override REQUIRES(core.mu_) {
    w.cv.notify_one();
  }
  void Suspended(EnvCore& core, WorkerRecord& w) override REQUIRES(core.mu_) {}
  void AwaitCall(EnvCore& core, WorkerRecord& w, bool tell) override
      REQUIRES(core.mu_) {}
  void CallOver(WorkerRecord& w) override {}
  bool PassesWhenReady() const override { return false; }
  bool NoticesCalls() const override { return false; }
  void RunPendingCalls(EnvCore& core) override EXCLUDES(core.mu_);
  void Exited(EnvCore& core, WorkerRecord& w) override REQUIRES(core.mu_);
  void UnwindAll(EnvCore& core) override REQUIRES(core.mu_);

  // One step of the driver; false if nothing can happen before the clock
  // moves. Requires the layer lock not held by the caller.
  enum class StepKind { kNone, kViewCall, kWorker };
  // A worker step may chain up to `chain` further worker slices; `slices`
  // receives how many steps were taken (1 + the chained ones; 0 if none).
  StepKind Step(EnvCore& core, std::uint64_t chain, std::uint64_t* slices)
      EXCLUDES(core.mu_);
  // Workers that start from now on stay on `processor` (-1: anywhere).
  void KeepWorkersOn(EnvCore& core, int processor) EXCLUDES(core.mu_);
  // The earliest wake-up of a sleeping worker later than `nowUs`, if any.
  bool NextWakeUp(EnvCore& core, std::int64_t nowUs, std::int64_t* atUs)
      EXCLUDES(core.mu_);

 private:
  // Gives the baton to `w` and waits until it comes back.
  void RunUntilParked(EnvCore& core, WorkerRecord& w) REQUIRES(core.mu_);
  // The ready worker that parked earliest; null if none.
  WorkerRecord* NextWorker(EnvCore& core) REQUIRES(core.mu_);

  std::condition_variable batonBack_;
  // Under the layer lock:
  WorkerRecord* baton_ = nullptr;
  std::uint64_t chainLeft_ = 0;  // worker slices that may still follow
  std::uint64_t chained_ = 0;    // worker slices that followed
  int processor_ = -1;
};

}  // namespace varnel::port
