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
//    This holds wherever it waits, also for ever (workers that wait for
//    each other's locks).
//
// Semaphores count from 0 to their maximum; a give-back beyond the maximum
// is refused (Release returns false) and the count stays within it. Mutexes
// are owned by the worker that took them and are not owned when created.
// Taken again by its owner, a mutex is owned once more without a wait, and
// is free again only once given back as often as it was taken. Only the
// owner can give it back. A refused give-back (a semaphore at its maximum,
// a mutex the caller does not own) changes nothing and is recorded
// (kRefused).
//
// View calls. CallOnWindowThread hands a call to the window thread and
// returns once it has been carried out there. The window thread carries out
// pending calls in RunPendingCalls; the call-posted hook tells it when to.
//
// Observation. Inspect() returns, without stopping anyone, what every worker
// is doing, what it holds and waits for, and each object's count, owner and
// waiters. Every change the layer sees is also recorded as an Event in a
// bounded ring that the window thread drains (DrainEvents); workers never
// block on the ring and never allocate for it, and when it is full the
// oldest records go and are counted.
//
// Identity. A worker may carry its group and slot (the pipeline's stage and
// the stage's thread slot), and an object its group, kind and partner (the
// buffer it guards, free or filled places or the lock, and the other
// semaphore of the pair), so that an observer needs no names to tell them
// apart. A unit taken from one semaphore of a pair counts as held by the
// worker until it gives back a unit of either semaphore of the pair.
//
// Threads of the calls. Inspect, CreateSemaphore and CreateMutex may be
// called from any thread, a worker included; DrainEvents from any thread
// but a worker (the window thread, as a rule). Suspend,
// Resume and Stop are window-side commands, but a worker may also give them
// (tests use this to place a command at an exact point of another worker's
// wake-up).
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
using ObjectId = std::uint32_t;  // a semaphore or mutex; 0 names none
inline constexpr ObjectId kNoObject = 0;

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

// What an object is for, as its creator declares it.
enum class ObjectKind : std::uint8_t {
  kOther,
  kFreePlaces,    // a semaphore counting the free places of a buffer
  kFilledPlaces,  // a semaphore counting the filled places of a buffer
  kBufferLock,    // the mutex of a buffer
  kFileLock,      // the mutex of the input file
};

const char* ActivityName(Activity a);
const char* BlockName(Block b);

class Semaphore;
class Mutex;

// Who a worker is beyond its id: the pipeline's stage and slot.
struct WorkerTag {
  int group = -1;
  int slot = -1;
};

// What an object is beyond its name.
struct ObjectTag {
  int group = -1;  // the buffer it belongs to, -1 for none
  ObjectKind kind = ObjectKind::kOther;
  // The other semaphore of a pair (free and filled places of one buffer);
  // kNoObject for none. Linked both ways when the second one is created.
  ObjectId partner = kNoObject;
};

// What a worker holds: units of a semaphore taken and not yet given back,
// or a mutex it owns (units: how often it has taken it and not yet given
// it back).
struct Holding {
  ObjectId object = kNoObject;
  int units = 0;
  bool operator==(const Holding&) const = default;
};

struct WorkerInfo {
  WorkerId id = kNoWorker;
  std::string name;
  WorkerTag tag;
  Activity activity = Activity::kStarting;
  Block block = Block::kStarting;
  std::string waitingFor;          // the semaphore or mutex it waits for
  ObjectId waitingOn = kNoObject;  // the same, by id
  ObjectTag waitingTag;            // and what it is
  bool suspended = false;
  bool stopped = false;
  std::vector<Holding> holds;  // in the order it took them
  std::int64_t sinceUs = 0;    // clock time of its last change of place
};

struct LockInfo {
  std::string name;
  WorkerId owner = kNoWorker;
  ObjectId id = kNoObject;
  ObjectTag tag;
  // How often `owner` has taken it and not yet given it back.
  int count = 0;
  // Freed and handed to `owner`, which has not run since (count 0).
  bool handedOver = false;
  std::vector<WorkerId> waiters;  // in the order they will be served
};

struct SemaphoreInfo {
  std::string name;
  int count = 0;
  int maximum = 0;
  ObjectId id = kNoObject;
  ObjectTag tag;
  std::vector<WorkerId> waiters;  // in the order they will be served
};

struct Snapshot {
  std::int64_t nowMs = 0;
  std::int64_t nowUs = 0;
  std::vector<WorkerInfo> workers;
  std::vector<LockInfo> locks;
  std::vector<SemaphoreInfo> semaphores;
  std::size_t pendingViewCalls = 0;

  const WorkerInfo* FindWorker(WorkerId id) const;
  const LockInfo* FindLock(ObjectId id) const;
  const SemaphoreInfo* FindSemaphore(ObjectId id) const;
  // The name of object `id`, or "" when it is gone.
  std::string ObjectName(ObjectId id) const;

  // A readable dump, one line per worker and object (watchdogs print it).
  std::string ToString() const;
};

// One change the layer saw. Small and fixed-size so that recording one costs
// a few stores.
enum class EventKind : std::uint8_t {
  kWorkerCreated,  // value: group, detail: slot
  kActivity,       // detail: the new Activity
  kBlock,          // detail: the new Block; object: what it waits for
  // value, for these three: a semaphore's count after the event; a mutex's
  // count of its owner (0: free).
  kTook,         // object: the semaphore or mutex taken
  kGaveBack,     // object: the semaphore given a unit or the mutex given back
  kRefused,      // object: a give-back that was refused
  kCallPosted,   // a view call became pending; its worker waits (kViewCall)
  kCallDone,     // the worker saw it carried out and runs again
  kCallDropped,  // Stop discarded it
  kSuspended,
  kResumed,
  kStopped,
  kExited,
  kItemEntered,  // value: the buffer, item: the item's number
  kItemLeft,     // value: the buffer, item: the item's number
};

const char* EventKindName(EventKind k);

struct Event {
  // Microseconds on the real clock, milliseconds on a simulated one
  // (EventBatch::unitUs says which).
  std::int64_t time = 0;
  std::uint64_t item = 0;
  WorkerId worker = kNoWorker;
  ObjectId object = kNoObject;
  std::int32_t value = 0;
  EventKind kind = EventKind::kActivity;
  std::uint8_t detail = 0;
};

struct EventBatch {
  std::vector<Event> events;  // oldest first
  std::uint64_t lost = 0;     // records overwritten since the last drain
  std::int64_t unitUs = 1;    // microseconds per unit of Event::time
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
                                                     std::string name,
                                                     ObjectTag tag = {}) = 0;
  // A mutex owned by nobody.
  virtual std::shared_ptr<Mutex> CreateMutex(std::string name,
                                             ObjectTag tag = {}) = 0;

  // --- Worker side: checkpoints (worker threads only) ---------------------
  // Does nothing for at least `ms` milliseconds; 0 only lets others run.
  virtual void Sleep(int ms) = 0;
  // Returns once the calling worker holds one unit of `s`.
  virtual void Wait(Semaphore& s) = 0;
  // Gives one unit back; refused (false) when `s` is at its maximum.
  virtual bool Release(Semaphore& s) = 0;
  // Returns once the calling worker owns `m` (once more, at once, if it
  // owns it already).
  virtual void Wait(Mutex& m) = 0;
  // Gives back one taking of `m`, freeing it after the last; refused
  // (false) when the caller does not own `m`.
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
  // Records that item `item` entered (or left) buffer `buffer` (an event;
  // not a checkpoint).
  virtual void NoteItem(bool entered, int buffer, std::uint64_t item) {}

  // --- Window side (the window thread only) --------------------------------
  // Creates a worker that starts running `routine` at once; kNoWorker when
  // the system cannot create its thread (nothing is left behind then).
  virtual WorkerId CreateWorker(std::string name, std::function<void()> routine,
                                WorkerTag tag = {}) = 0;
  virtual void Suspend(WorkerId id) = 0;
  virtual void Resume(WorkerId id) = 0;
  virtual void Stop(WorkerId id) = 0;
  // Stops every worker of `ids`, as Stop does each in turn. The layer's own
  // Env stops them all under one hold of its lock: stopped one by one, each
  // woken worker takes the lock to leave and the next Stop waits for it.
  virtual void StopEach(const std::vector<WorkerId>& ids) {
    for (WorkerId id : ids) Stop(id);
  }
  // Carries out the pending view calls of workers that are neither
  // suspended nor stopped, oldest first.
  virtual void RunPendingCalls() = 0;
  // Called (from a worker thread) whenever a view call becomes pending and
  // the window thread may need to run RunPendingCalls. Once this returns,
  // the hook it replaced is not running and never runs again. The hook must
  // not call back into the Env.
  virtual void SetCallPostedHook(std::function<void()> hook) = 0;

  // --- Observation (any thread) ----------------------------------------------
  virtual Snapshot Inspect() = 0;
  // Takes the events recorded since the last drain. Not from a worker.
  virtual EventBatch DrainEvents() { return {}; }
};

}  // namespace varnel::port
