#pragma once

// The scheduling of real threads: every worker runs when it can, parked on
// its own signal with the layer lock let go of. A unit or a freed mutex
// wakes one waiter, the one that parked first (one unit serves one worker;
// waking them all only makes them fight over the layer lock), and a freed
// mutex is handed to that waiter at once. A waiter that cannot use its
// wake-up after all (suspended or stopped meanwhile) hands it on, so none is
// lost. View calls are carried out by the window thread without the layer
// lock while the worker waits for its call away from it.

#include <atomic>

#include "port/env_core.h"

namespace varnel::port {

class FreeRunningScheduler final : public Scheduler {
 public:
  void AwaitFirstRun(EnvCore& core, WorkerRecord& w) override
      REQUIRES(core.mu_);
  void Park(EnvCore& core, WorkerRecord& w) override REQUIRES(core.mu_);
  bool Yield(EnvCore& core, WorkerRecord& w) override REQUIRES(core.mu_);
  void Available(EnvCore& core, const void* object) override REQUIRES(core.mu_);
  // A worker owes the wake-up until it lets go of the layer lock; the
  // window thread gives it at once.
  void Wake(EnvCore& core, WorkerRecord& w) override REQUIRES(core.mu_);
  void Suspended(EnvCore& core, WorkerRecord& w) override REQUIRES(core.mu_);
  void AwaitCall(EnvCore& core, WorkerRecord& w, bool tell) override
      REQUIRES(core.mu_);
  void CallOver(WorkerRecord& w) override;
  bool PassesWhenReady() const override { return true; }
  bool NoticesCalls() const override { return true; }
  void RunPendingCalls(EnvCore& core) override EXCLUDES(core.mu_);
  void Exited(EnvCore& core, WorkerRecord& w) override REQUIRES(core.mu_) {}
  void UnwindAll(EnvCore& core) override REQUIRES(core.mu_) {}

 private:
  // Passes a wake-up that `w` cannot use on to the next waiter.
  void HandOnWake(EnvCore& core, WorkerRecord& w) REQUIRES(core.mu_);

  // Whether the window thread is inside RunPendingCalls.
  std::atomic<bool> carryingOut_{false};
};

}  // namespace varnel::port
