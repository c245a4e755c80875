#pragma once

// The platform layer the pipeline runs on: worker threads, counting
// semaphores, mutexes, sleep, a millisecond clock, the per-thread
// pseudo-random generator and synchronous calls into the window thread.
//
// Contract
// --------
// Threads. A worker runs its routine until it is stopped from outside; it
// never ends by itself. The window thread creates, suspends, resumes and
// stops workers and never waits for one of them: each command only marks the
// worker and wakes it.
//
// Checkpoints. Every blocking operation of a worker (Sleep, Wait, Release,
// CallOnWindowThread) is a checkpoint. Between two checkpoints a worker only
// computes, and the layer runs at most one worker's computation at a time, so
// a command of the window thread always finds every worker at a checkpoint:
//  * A suspended worker takes no new unit, lock or view call and leaves its
//    checkpoint only after Resume; it keeps every unit and lock it holds.
//    Its pending view call is not carried out while it is suspended.
//  * A stopped worker leaves its checkpoint by unwinding its stack
//    (WorkerStopped); it gives back nothing it holds, and its pending view
//    call is discarded. From the moment Stop returns the worker changes
//    nothing more. Its thread is joined later, and at the latest by the
//    Env's destructor, without the window thread blocking on a busy worker.
//
// Semaphores count from 0 to their maximum; a give-back beyond the maximum
// is refused (Release returns false) and the count stays within it. Mutexes
// are owned by the worker that took them, are not owned when created, and
// only the owner can give them back.
//
// View calls. CallOnWindowThread hands a call to the window thread and
// returns once it has been carried out there. The window thread carries out
// pending calls in RunPendingCalls; the call-posted hook tells it when to.
//
// Observation. Inspect() returns, without stopping anyone, what every worker
// is doing and which worker owns each lock.
//
// Worker code must not catch WorkerStopped (no catch (...) in workers).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace varnel::port {

using WorkerId = std::uint32_t;  // 0 names no worker
inline constexpr WorkerId kNoWorker = 0;

// Thrown at a checkpoint of a stopped worker to unwind its stack.
struct WorkerStopped {};

// What a worker is doing, as its own code declares it (SetActivity).
enum class Activity : std::uint8_t {
  kStarting,      // created, has not run yet
  kPacing,        // the pause before a transfer
  kProducing,     // making an item
  kWaiting,       // waiting for semaphores and locks
  kTransferring,  // holding every lock of its transfer
  kPublishing,    // writing labels and bars after the give-backs
};

// Where a worker stands at this moment, as the layer sees it.
enum class Block : std::uint8_t {
  kRunning,    // computing between checkpoints
  kStarting,   // created, not yet scheduled
  kSleeping,   // in Sleep
  kSemaphore,  // waiting for a unit of a semaphore
  kMutex,      // waiting for a mutex
  kViewCall,   // waiting for its view call to be carried out
  kIo,         // reading a file outside the layer's exclusion
  kSuspended,  // at a checkpoint, held by Suspend
  kExited,     // stopped and unwound
};

const char* ActivityName(Activity a);
const char* BlockName(Block b);

class Semaphore;
class Mutex;

struct WorkerInfo {
  WorkerId id = kNoWorker;
  std::string name;
  Activity activity = Activity::kStarting;
  Block block = Block::kStarting;
  std::string waitingFor;  // the semaphore or mutex it waits for, if any
  bool suspended = false;
  bool stopped = false;
};

struct LockInfo {
  std::string name;
  WorkerId owner = kNoWorker;
};

struct SemaphoreInfo {
  std::string name;
  int count = 0;
  int maximum = 0;
};

struct Snapshot {
  std::int64_t nowMs = 0;
  std::vector<WorkerInfo> workers;
  std::vector<LockInfo> locks;
  std::vector<SemaphoreInfo> semaphores;
  std::size_t pendingViewCalls = 0;

  // A readable dump, one line per worker and object (watchdogs print it).
  std::string ToString() const;
};

class Env {
 public:
  virtual ~Env() = default;

  // --- Clock --------------------------------------------------------------
  // Milliseconds since the process started (a simulated Env: since its
  // creation). Readings of different threads are comparable.
  virtual std::int32_t ClockMs() = 0;

  // --- Objects (any thread) ---------------------------------------------
  // A counting semaphore holding `initial` of at most `maximum` units.
  // Requires 0 <= initial <= maximum.
  virtual std::shared_ptr<Semaphore> CreateSemaphore(int initial, int maximum,
                                                     std::string name) = 0;
  // A mutex owned by nobody.
  virtual std::shared_ptr<Mutex> CreateMutex(std::string name) = 0;

  // --- Worker side: checkpoints (worker threads only) ---------------------
  // Does nothing for at least `ms` milliseconds; 0 only lets others run.
  virtual void Sleep(int ms) = 0;
  // Returns once the calling worker holds one unit of `s`.
  virtual void Wait(Semaphore& s) = 0;
  // Gives one unit back; refused (false) when `s` is at its maximum.
  virtual bool Release(Semaphore& s) = 0;
  // Returns once the calling worker owns `m`.
  virtual void Wait(Mutex& m) = 0;
  // Gives up ownership; refused (false) when the caller does not own `m`.
  virtual bool Release(Mutex& m) = 0;
  // Carries out `call` on the window thread; returns when it is done.
  virtual void CallOnWindowThread(const std::function<void()>& call) = 0;
  // Runs `io` (file access, decoding) without excluding other workers, then
  // checkpoints. `io` must not touch state shared with other workers unless
  // it holds a layer mutex for it.
  virtual void Unexcluded(const std::function<void()>& io) = 0;
  // Declares what the calling worker is doing (not a checkpoint).
  virtual void SetActivity(Activity a) = 0;
  // The next value (0..32767) of the calling thread's own generator.
  virtual int Rand() = 0;

  // --- Window side (the window thread only) --------------------------------
  // Creates a worker that starts running `routine` at once.
  virtual WorkerId CreateWorker(std::string name,
                                std::function<void()> routine) = 0;
  virtual void Suspend(WorkerId id) = 0;
  virtual void Resume(WorkerId id) = 0;
  virtual void Stop(WorkerId id) = 0;
  // Carries out the pending view calls of workers that are neither
  // suspended nor stopped, oldest first.
  virtual void RunPendingCalls() = 0;
  // Called (from a worker thread) whenever a view call becomes pending and
  // the window thread may need to run RunPendingCalls.
  virtual void SetCallPostedHook(std::function<void()> hook) = 0;

  // --- Observation (any thread) ----------------------------------------------
  virtual Snapshot Inspect() = 0;
};

}  // namespace varnel::port
