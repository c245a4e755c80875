#include "port/free_running_scheduler.h"

#include <chrono>
#include <cstdint>
#include <thread>

#include "port/brief_spin.h"

namespace varnel::port {

namespace {

// The longest the window thread keeps waiting for further calls in one
// RunPendingCalls, a tenth of a frame.
constexpr auto kLingerLimit = std::chrono::microseconds(1600);

}  // namespace

void FreeRunningScheduler::AwaitFirstRun(EnvCore& core, WorkerRecord& w) {
  while (!core.Ready(w)) {
    core.UnlockAndWake();
    w.wake.Acquire();
    core.mu_.Lock();
  }
}

void FreeRunningScheduler::Park(EnvCore& core, WorkerRecord& w) {
  // Whatever may make `w` ready changes under the layer lock and then
  // wakes it, so a change after the look below leaves its unit in the
  // signal and the wait returns at once. A unit left from an earlier
  // wake-up only makes it look once more.
  while (!core.Ready(w)) {
    const bool timed =
        w.block == Block::kSleeping && !w.suspended && !w.stopped;
    const BlockingSignal::TimePoint deadline =
        timed ? RealClock::TimePointOf(w.wakeAtUs)
              : BlockingSignal::TimePoint::max();
    core.UnlockAndWake();
    w.wake.AcquireUntil(deadline);
    core.mu_.Lock();
    // Suspended after it was woken: the unit or mutex goes to another.
    if (w.woken && !core.Ready(w)) HandOnWake(core, w);
  }
  // A stopped worker takes nothing it was woken for.
  if (w.woken && w.stopped) HandOnWake(core, w);
  w.woken = false;
}

bool FreeRunningScheduler::Yield(EnvCore& core, WorkerRecord& w) {
  core.SetBlock(w, Block::kSleeping, kNoObject);
  core.UnlockAndWake();
  std::this_thread::yield();
  core.mu_.Lock();
  core.SetBlock(w, Block::kRunning, kNoObject);
  return true;
}

void FreeRunningScheduler::Available(EnvCore& core, const void* object) {
  // The earliest to park of those not woken yet; a woken one still on its
  // way counts for the unit it was woken for.
  WorkerRecord* pick = nullptr;
  for (auto& w : core.workers_) {
    const bool waits =
        (w->block == Block::kSemaphore && w->sem.get() == object) ||
        (w->block == Block::kMutex && w->mutex.get() == object);
    if (!waits || w->woken || w->stopped || !core.Ready(*w)) continue;
    if (pick == nullptr || w->parkSeq < pick->parkSeq) pick = w.get();
  }
  if (pick == nullptr) return;
  pick->woken = true;
  // A free mutex passes straight to the waiter, so a running worker cannot
  // take it first: the longest-waiting worker gets it, as on the simulated
  // clock. Letting runners barge in makes movers hold their source lock
  // while they wait for their destination lock, which costs the saturated
  // pipeline about 7% of its items.
  if (pick->block == Block::kMutex) pick->mutex->owner_ = pick->id;
  Wake(core, *pick);
}

void FreeRunningScheduler::Wake(EnvCore& core, WorkerRecord& w) {
  if (core.CallerHoldsLayer()) {
    core.WakeOnUnlock(w);
  } else {
    w.wake.Release();
  }
}

void FreeRunningScheduler::HandOnWake(EnvCore& core, WorkerRecord& w) {
  if (w.block == Block::kMutex && w.woken && w.mutex->owner_ == w.id)
    w.mutex->owner_ = kNoWorker;  // handed to it, not yet taken
  w.woken = false;
  if (w.block == Block::kSemaphore) Available(core, w.sem.get());
  if (w.block == Block::kMutex) Available(core, w.mutex.get());
}

void FreeRunningScheduler::Suspended(EnvCore& core, WorkerRecord& w) {
  // A suspended worker takes no new lock: one handed to it goes on.
  if (w.woken && w.block == Block::kMutex && w.mutex->owner_ == w.id)
    HandOnWake(core, w);
}

void FreeRunningScheduler::AwaitCall(EnvCore& core, WorkerRecord& w,
                                     bool tell) {
  core.UnlockAndWake(tell);
  // A window thread carrying out calls now reaches this one within
  // microseconds; one busy elsewhere (painting, say) may take a frame.
  const bool soon = carryingOut_.load(std::memory_order_relaxed);
  if (!(soon && SpinBriefly([&] { return w.callOver.TryAcquire(); })))
    w.callOver.Acquire();
  core.mu_.Lock();
}

void FreeRunningScheduler::CallOver(WorkerRecord& w) {
  w.callOver.Release();
}

void FreeRunningScheduler::RunPendingCalls(EnvCore& core) {
  core.calls_.NoticeTaken();
  carryingOut_.store(true, std::memory_order_relaxed);
  struct Done {
    std::atomic<bool>& flag;
    ~Done() { flag.store(false, std::memory_order_relaxed); }
  } done{carryingOut_};
  // A worker whose call was just carried out usually posts its next one
  // within microseconds: the window thread waits that long for it before it
  // goes back to its event loop, so neither side sleeps between the calls
  // of one transfer. It keeps this up for at most kLingerLimit, so its
  // event loop is never held up for long by a stream of calls.
  const auto until = std::chrono::steady_clock::now() + kLingerLimit;
  for (;;) {
    while (core.RunOneCallWithoutLayer()) {
    }
    const std::uint64_t seen = core.calls_.Posted();
    if (std::chrono::steady_clock::now() >= until ||
        !SpinBriefly([&] { return core.calls_.Posted() != seen; }))
      return;
  }
}

}  // namespace varnel::port
