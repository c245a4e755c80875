#pragma once

// What both Envs share: the workers, their checkpoints, the semaphores and
// mutexes, the pending view calls, the event ring and observation. How a
// parked worker gets to run again is the Scheduler's (free-running real
// threads, or one at a time with a baton); what time it is, the Clock's.
// ThreadEnv and SimEnv are this core with one of each.
//
// The layer lock `mu_` guards every field below and every worker record;
// a worker holds it whenever it computes and lets go of it only inside a
// checkpoint (a wait) or in Unexcluded. A command of the window thread
// takes it for a few instructions, so it always sees every worker parked at
// a checkpoint and its marks take effect before the worker can change
// anything else. Every wait loop re-checks its condition.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "port/blocking_signal.h"
#include "port/clock.h"
#include "port/env.h"
#include "port/event_ring.h"
#include "port/layer_mutex.h"
#include "port/sync_objects.h"
#include "port/thread_annotations.h"
#include "port/thread_random.h"
#include "port/view_call_queue.h"

namespace varnel::port {

class Scheduler;

// One worker. Its mutable fields change only under the layer lock (the
// atomic flags are also read under the view-call queue's lock alone).
struct WorkerRecord {
  WorkerId id = kNoWorker;
  std::string name;
  WorkerTag tag;
  std::function<void()> routine;
  std::thread thread;
  std::condition_variable cv;  // it parks on it on the simulated clock
  // It parks on it on the real clock, with the layer lock let go of
  // first, for the reason given at callOver.
  BlockingSignal wake;
  // Released once its view call is over or dropped (free-running only).
  // Not the layer lock's condition variable: glibc marks the mutex of one
  // contended for whoever comes back from it, and every later unlock of
  // the layer lock would then cost a system call.
  BlockingSignal callOver;
  ThreadRandom random;

  Activity activity = Activity::kStarting;
  Block block = Block::kStarting;
  std::atomic<bool> suspended{false};
  std::atomic<bool> stopped{false};
  bool exited = false;
  std::int64_t wakeAtUs = 0;       // kSleeping
  std::shared_ptr<Semaphore> sem;  // kSemaphore
  std::shared_ptr<Mutex> mutex;    // kMutex
  PendingCall* call = nullptr;     // kViewCall
  std::uint64_t parkSeq = 0;       // order of arrival at a checkpoint
  // Told that its semaphore or mutex may be free (a mutex: handed to it).
  bool woken = false;
  std::vector<Holding> holds;  // reserved at creation: no allocation later
  std::int64_t sinceUs = 0;    // when its place last changed
};

class EnvCore : public Env {
 public:
  ~EnvCore() override;  // stops every worker and joins every thread

  std::int32_t ClockMs() override;
  std::shared_ptr<Semaphore> CreateSemaphore(int initial, int maximum,
                                             std::string name,
                                             ObjectTag tag = {}) override
      EXCLUDES(mu_);
  std::shared_ptr<Mutex> CreateMutex(std::string name,
                                     ObjectTag tag = {}) override EXCLUDES(mu_);

  void Sleep(int ms) override;
  void Wait(Semaphore& s) override;
  bool Release(Semaphore& s) override;
  void Wait(Mutex& m) override;
  bool Release(Mutex& m) override;
  void CallOnWindowThread(const std::function<void()>& call) override;
  void Unexcluded(const std::function<void()>& io) override;
  void SetActivity(Activity a) override;
  int Rand() override;
  void NoteItem(bool entered, int buffer, std::uint64_t item) override;

  WorkerId CreateWorker(std::string name, std::function<void()> routine,
                        WorkerTag tag = {}) override EXCLUDES(mu_);
  void Suspend(WorkerId id) override;
  void Resume(WorkerId id) override;
  void Stop(WorkerId id) override;
  void StopEach(const std::vector<WorkerId>& ids) override;
  void RunPendingCalls() override EXCLUDES(mu_);
  void SetCallPostedHook(std::function<void()> hook) override EXCLUDES(mu_);

  Snapshot Inspect() override;
  EventBatch DrainEvents() override EXCLUDES(mu_);

  // Stops every worker and waits, at most `limit`, until each has left its
  // routine. False when one has not: it is inside an Unexcluded step the
  // system has not ended (a read that does not return). Such an Env must
  // not be destroyed, since that joins the worker's thread; the program
  // ends its process instead. Not from a worker.
  bool StopAllWithin(std::chrono::milliseconds limit) EXCLUDES(mu_);

 protected:
  EnvCore(std::unique_ptr<Clock> clock, std::unique_ptr<Scheduler> scheduler);

  // Stops every worker and lets each unwind; derived destructors call it
  // while their own parts still exist.
  void Shutdown() EXCLUDES(mu_);

  Clock& clock() { return *clock_; }
  Scheduler& scheduler() { return *scheduler_; }

 private:
  friend class Scheduler;
  friend class FreeRunningScheduler;
  friend class BatonScheduler;
  // What the calling thread is, if it is one of an Env's workers.
  struct Current {
    EnvCore* env;
    WorkerRecord* worker;
    bool holdsLayer;  // false only inside Unexcluded
  };
  static thread_local Current* current_;

  // The calling worker of this Env; throws if the caller is none or does
  // not hold the layer lock (a worker inside Unexcluded).
  WorkerRecord& Self();
  // Whether the calling thread is a worker of this Env computing now (it
  // holds the layer lock already).
  bool CallerHoldsLayer() const;
  // Whether the calling thread is one of this Env's workers.
  bool CallerIsWorker() const;

  // True when `w` may leave its checkpoint (stopped workers always may).
  bool Ready(const WorkerRecord& w) const REQUIRES(mu_);
  // Parks the calling worker until it may go on, then throws if stopped.
  void ParkUntilReady(WorkerRecord& w, Block why) REQUIRES(mu_);
  // A checkpoint that blocks only while suspended.
  void Checkpoint(WorkerRecord& w) REQUIRES(mu_);
  void SetBlock(WorkerRecord& w, Block b, ObjectId object) REQUIRES(mu_);
  // Runs `io` without the layer lock, then checkpoints.
  void RunUnexcluded(WorkerRecord& w, const std::function<void()>& io)
      REQUIRES(mu_);
  // Drops the pending call of `w`, unless it is being carried out, and
  // lets `w` know.
  void DropCall(WorkerRecord& w) REQUIRES(mu_);
  // Carries out one pending call; false if none may run.
  bool RunOneCallHoldingLayer() REQUIRES(mu_);
  bool RunOneCallWithoutLayer() EXCLUDES(mu_);
  PendingCall* TakeRunnableCall();
  // Calls the call-posted hook, if one is set.
  void TellWindowThread() EXCLUDES(hookMu_);
  // Whether RunOneCallHoldingLayer would carry out a call now.
  bool AnyRunnableCall() REQUIRES(mu_);
  void FinishCall(PendingCall* pc);
  // Marks every worker stopped and lets the scheduler unwind them.
  void StopEveryWorker() REQUIRES(mu_);
  // Joins the threads of workers that have exited.
  void Reap() EXCLUDES(mu_);
  // A worker that makes another ready wakes it only once it lets go of the
  // layer lock itself: woken at once, the other would run only to wait for
  // that lock, a second sleep and wake-up for nothing.
  void WakeOnUnlock(WorkerRecord& target) REQUIRES(mu_);
  // Lets go of the layer lock, then tells the window thread of a call if
  // `tell` (first: the worker waits for it) and gives the wake-ups owed.
  // Every worker lets go of the layer lock here.
  void UnlockAndWake(bool tell = false) RELEASE(mu_);
  WorkerRecord* Find(WorkerId id) REQUIRES(mu_);
  void ThreadMain(WorkerRecord* w) EXCLUDES(mu_);

  void SuspendLocked(WorkerRecord& w) REQUIRES(mu_);
  void ResumeLocked(WorkerRecord& w) REQUIRES(mu_);
  void StopLocked(WorkerRecord& w) REQUIRES(mu_);
  void StopEachLocked(const std::vector<WorkerId>& ids) REQUIRES(mu_);
  std::shared_ptr<Semaphore> CreateSemaphoreLocked(int initial, int maximum,
                                                   std::string name,
                                                   ObjectTag tag) REQUIRES(mu_);
  std::shared_ptr<Mutex> CreateMutexLocked(std::string name, ObjectTag tag)
      REQUIRES(mu_);
  Snapshot InspectLocked() REQUIRES(mu_);

  void AddHolding(WorkerRecord& w, ObjectId object) REQUIRES(mu_);
  // Gives back a unit of `s` or of its partner, whichever `w` holds.
  void DropUnit(WorkerRecord& w, const Semaphore& s) REQUIRES(mu_);
  // Takes one unit off what `w` holds of `object`; false if it holds none.
  bool DropHolding(WorkerRecord& w, ObjectId object) REQUIRES(mu_);
  // Records an event stamped `nowUs` (a reading of the clock the caller
  // has already taken), or now when -1.
  void Record(EventKind kind, WorkerId worker, ObjectId object = kNoObject,
              std::int32_t value = 0, std::uint8_t detail = 0,
              std::uint64_t item = 0, std::int64_t nowUs = -1) REQUIRES(mu_);

  LayerMutex mu_;
  const std::unique_ptr<Clock> clock_;
  const std::unique_ptr<Scheduler> scheduler_;
  const std::int64_t eventUnitUs_;
  ViewCallQueue calls_;  // its lock is taken after mu_, never before
  EventRing events_;     // its own lock, held for a record or a swap
  std::uint64_t nextParkSeq_ GUARDED_BY(mu_) = 1;
  std::list<std::unique_ptr<WorkerRecord>> workers_ GUARDED_BY(mu_);
  std::vector<WorkerRecord*> owedWakes_ GUARDED_BY(mu_);
  // Batches of owed wake-ups being given without the layer lock; a record
  // taken out of workers_ is destroyed only once none is left.
  std::atomic<int> wakesInFlight_{0};
  std::vector<std::weak_ptr<Semaphore>> semaphores_ GUARDED_BY(mu_);
  std::vector<std::weak_ptr<Mutex>> mutexes_ GUARDED_BY(mu_);
  // The hook has a lock of its own, so a worker tells the window thread of
  // its call after it has let go of the layer lock; the layer lock is taken
  // before it, never after.
  LayerMutex hookMu_;
  std::function<void()> callPostedHook_ GUARDED_BY(hookMu_);
  bool hookSet_ GUARDED_BY(mu_) = false;
  std::condition_variable exitedCv_;  // a worker has left its routine
  WorkerId nextId_ GUARDED_BY(mu_) = 1;
  ObjectId nextObjectId_ GUARDED_BY(mu_) = 1;
};

// How parked workers get to run: the policy of an Env, apart from its
// clock. Every call but RunPendingCalls is made with the layer lock held.
class Scheduler {
 public:
  virtual ~Scheduler() = default;
  // A new worker's thread waits here until it may run its routine.
  virtual void AwaitFirstRun(EnvCore& core, WorkerRecord& w)
      REQUIRES(core.mu_) = 0;
  // Parks `w` at a checkpoint (its block is set) until it is Ready or
  // stopped.
  virtual void Park(EnvCore& core, WorkerRecord& w) REQUIRES(core.mu_) = 0;
  // Sleep(0): lets the other workers run and returns true; false when a
  // sleep of 0 ms is parked as any other sleep.
  virtual bool Yield(EnvCore& core, WorkerRecord& w) REQUIRES(core.mu_) = 0;
  // `object` (a semaphore with a unit, or a free mutex) can serve a waiter.
  virtual void Available(EnvCore& core, const void* object)
      REQUIRES(core.mu_) = 0;
  // Something `w` may be parked for has changed: lets it look again.
  virtual void Wake(EnvCore& core, WorkerRecord& w) REQUIRES(core.mu_) = 0;
  // `w` was just suspended.
  virtual void Suspended(EnvCore& core, WorkerRecord& w) REQUIRES(core.mu_) = 0;
  // The call of `w` is queued; returns once it may be over (or dropped).
  // With `tell`, the window thread is to be told of it (TellWindowThread).
  virtual void AwaitCall(EnvCore& core, WorkerRecord& w, bool tell)
      REQUIRES(core.mu_) = 0;
  // The call of `w` is over or dropped.
  virtual void CallOver(WorkerRecord& w) = 0;
  // Whether a worker whose wait is over before it begins goes on without
  // parking (on the simulated clock every wait is a step of the schedule).
  virtual bool PassesWhenReady() const = 0;
  // Whether the window thread is told of new calls through the hook.
  virtual bool NoticesCalls() const = 0;
  virtual void RunPendingCalls(EnvCore& core) EXCLUDES(core.mu_) = 0;
  // `w` has unwound.
  virtual void Exited(EnvCore& core, WorkerRecord& w) REQUIRES(core.mu_) = 0;
  // Every worker is marked stopped: lets each unwind.
  virtual void UnwindAll(EnvCore& core) REQUIRES(core.mu_) = 0;
};

}  // namespace varnel::port
