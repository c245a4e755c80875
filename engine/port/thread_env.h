#pragma once

// The Env the program runs on: one OS thread per worker, real time.
//
// How the contract of env.h is met: all layer state is guarded by one lock,
// `mu_`, and a worker holds `mu_` whenever it computes; it lets go of it only
// inside a checkpoint (a condition-variable wait) or in Unexcluded. A command
// of the window thread takes `mu_` for a few instructions, so it always sees
// every worker parked at a checkpoint and its marks take effect before the
// worker can change anything else. Every wait loop re-checks its condition.
//
// The pending view calls have a lock of their own, `callsMu_` (taken after
// `mu_` when both are needed): on the real clock the window thread carries
// out calls without `mu_`, so it never waits for a computing worker, and a
// worker waits for its call away from `mu_`.
//
// SimEnv (sim_env.h) reuses all of this with a clock that tests drive.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <semaphore>
#include <thread>

#include "port/env.h"
#include "port/sync_objects.h"
#include "port/thread_random.h"

namespace varnel::port {

class ThreadEnv : public Env {
 public:
  ThreadEnv();
  ~ThreadEnv() override;  // stops every worker and joins every thread

  std::int32_t ClockMs() override;
  std::shared_ptr<Semaphore> CreateSemaphore(int initial, int maximum,
                                             std::string name) override;
  std::shared_ptr<Mutex> CreateMutex(std::string name) override;

  void Sleep(int ms) override;
  void Wait(Semaphore& s) override;
  bool Release(Semaphore& s) override;
  void Wait(Mutex& m) override;
  bool Release(Mutex& m) override;
  void CallOnWindowThread(const std::function<void()>& call) override;
  void Unexcluded(const std::function<void()>& io) override;
  void SetActivity(Activity a) override;
  int Rand() override;

  WorkerId CreateWorker(std::string name,
                        std::function<void()> routine) override;
  void Suspend(WorkerId id) override;
  void Resume(WorkerId id) override;
  void Stop(WorkerId id) override;
  void RunPendingCalls() override;
  void SetCallPostedHook(std::function<void()> hook) override;

  Snapshot Inspect() override;

  // Multiplies every Sleep (a benchmark knob; 1.0 in the program).
  void SetSleepScale(double scale);

 protected:
  struct PendingCall;

  struct Worker {
    WorkerId id = kNoWorker;
    std::string name;
    std::function<void()> routine;
    std::thread thread;
    std::condition_variable cv;  // the worker parks on it
    // Released once its view call is over or dropped (real clock only).
    // Not a condition variable: glibc marks the mutex of one contended for
    // whoever comes back from it, and every later unlock then costs a system
    // call.
    std::binary_semaphore callOver{0};
    ThreadRandom random;

    // All guarded by mu_.
    Activity activity = Activity::kStarting;
    Block block = Block::kStarting;
    // Written under mu_ (suspended also under callsMu_); the window thread
    // reads them under callsMu_ alone.
    std::atomic<bool> suspended{false};
    std::atomic<bool> stopped{false};
    bool exited = false;
    std::int64_t wakeAtMs = 0;  // kSleeping, simulated clock
    // kSleeping, real clock: exact, so a sleep never ends early.
    std::chrono::steady_clock::time_point wakeAt{};
    std::shared_ptr<Semaphore> sem;  // kSemaphore
    std::shared_ptr<Mutex> mutex;    // kMutex
    PendingCall* call = nullptr;     // kViewCall
    std::uint64_t parkSeq = 0;       // order of arrival at a checkpoint
    // Told that its semaphore or mutex may be free (a mutex: handed to it).
    bool woken = false;
  };

  struct PendingCall {
    Worker* worker = nullptr;
    const std::function<void()>* fn = nullptr;
    // Written under callsMu_; read also under mu_ alone.
    std::atomic<bool> executing{false};
    std::atomic<bool> done{false};
    bool dropped = false;  // guarded by callsMu_: by Stop, never to run
  };

  // Simulated time: the clock stands still unless a driver advances it, and
  // only the worker holding the baton may run.
  explicit ThreadEnv(bool simulated);

  // True when `w` may leave its checkpoint (stopped workers always may).
  bool Ready(const Worker& w) const;  // requires mu_
  std::int64_t NowMs() const;         // requires mu_ when simulated

  // Carries out one pending call; false if none may run. `lk`, if given,
  // holds mu_ and lets go of it while the call runs (the simulated driver);
  // the window thread on the real clock passes none.
  bool RunOnePendingCall(std::unique_lock<std::mutex>* lk);
  // Joins the threads of workers that have exited. Requires mu_ not held.
  void Reap();

  mutable std::mutex mu_;
  std::condition_variable schedulerCv_;  // simulated: baton came back
  const bool simulated_;
  // Written by the simulation driver only while no worker runs.
  std::atomic<std::int64_t> simNowMs_{0};
  Worker* baton_ = nullptr;                     // guarded by mu_ (simulated)
  std::uint64_t nextParkSeq_ = 1;               // guarded by mu_
  std::list<std::unique_ptr<Worker>> workers_;  // guarded by mu_
  mutable std::mutex callsMu_;
  std::deque<PendingCall*> calls_;                    // guarded by callsMu_
  std::vector<std::weak_ptr<Semaphore>> semaphores_;  // guarded by mu_
  std::vector<std::weak_ptr<Mutex>> mutexes_;         // guarded by mu_
  std::function<void()> callPostedHook_;              // guarded by mu_
  bool drainPosted_ = false;                          // guarded by callsMu_
  double sleepScale_ = 1.0;                           // guarded by mu_
  WorkerId nextId_ = 1;                               // guarded by mu_

 private:
  struct Current;
  static thread_local Current* current_;

  Worker& Self();
  // Parks the calling worker until Ready, then throws if it was stopped.
  void ParkUntilReady(Worker& w, port::Block why,
                      std::unique_lock<std::mutex>& lk);
  // Waits, without mu_, until the window thread has carried out `pc` or
  // Stop has dropped it. Requires mu_ held (let go of meanwhile).
  void AwaitCall(Worker& w, PendingCall& pc, std::unique_lock<std::mutex>& lk);
  // Drops the pending call of `w`, unless it is being carried out, and wakes
  // `w`. Requires mu_.
  void DropCall(Worker& w);
  // A checkpoint that blocks only while suspended.
  void Checkpoint(Worker& w, std::unique_lock<std::mutex>& lk);
  // Wakes one waiter of `object` that could take it now, the one parked
  // longest (one unit or one free mutex serves one worker; waking them all
  // only makes them fight over mu_). A free mutex is handed to that waiter.
  // Requires mu_.
  void WakeOneWaiterOf(const void* object);
  // Passes a wake-up that `w` cannot use on to the next waiter. Requires mu_.
  void HandOnWake(Worker& w);
  Worker* Find(WorkerId id);  // requires mu_
  void ThreadMain(Worker* w);
};

}  // namespace varnel::port
