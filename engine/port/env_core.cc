// The core of the layer: its construction, the record of events, the
// semaphores and mutexes, and the checkpoints of a worker (sleep, wait,
// give back, unexcluded steps) with the wake-ups owed when it lets go of
// the layer lock. The view-call round trip, the workers' lives and
// observation have files of their own.

#include "port/env_core.h"

#include <algorithm>
#include <stdexcept>

namespace varnel::port {

// Null on a thread that is no worker. A worker's entry also names its Env, so the checks below
// compare env with this: a worker of one Env counts as a stranger to another.
thread_local EnvCore::Current* EnvCore::current_ = nullptr;

namespace {

constexpr std::size_t kEventCapacity = 8192;

}  // namespace

// The unit is read through clock_, since the parameter has been moved from by then. That relies on
// clock_ being declared before eventUnitUs_ in the class, because members are initialised in
// declaration order.
EnvCore::EnvCore(std::unique_ptr<Clock> clock,
                 std::unique_ptr<Scheduler> scheduler)
    : clock_(std::move(clock)),
      scheduler_(std::move(scheduler)),
      eventUnitUs_(clock_->EventUnitUs()),
      events_(kEventCapacity) {}

EnvCore::~EnvCore() {
  Shutdown();
}

std::int32_t EnvCore::ClockMs() {
  return static_cast<std::int32_t>(clock_->NowMs());
}

bool EnvCore::CallerIsWorker() const {
  return current_ != nullptr && current_->env == this;
}

bool EnvCore::CallerHoldsLayer() const {
  return current_ != nullptr && current_->env == this && current_->holdsLayer;
}

// Looks only at the thread's own entry, so it needs no lock to refuse a wrong caller. Once it
// returns, the thread is known to hold the layer lock, which is why the worker operations go on
// without taking it.
WorkerRecord& EnvCore::Self() {
  if (current_ == nullptr || current_->env != this)
    throw std::logic_error("worker operation called outside a worker");
  if (!current_->holdsLayer)
    throw std::logic_error("worker operation called inside Unexcluded");
  return *current_->worker;
}

void EnvCore::Record(EventKind kind, WorkerId worker, ObjectId object,
                     std::int32_t value, std::uint8_t detail,
                     std::uint64_t item, std::int64_t nowUs) {
  Event e;
  // Whole units, rounded down: with a unit of 1000 us, a reading of 2500 is stored as 2.
  e.time = (nowUs < 0 ? clock_->NowUs() : nowUs) / eventUnitUs_;
  e.item = item;
  e.worker = worker;
  e.object = object;
  e.value = value;
  e.kind = kind;
  e.detail = detail;
  events_.Record(e);
}

std::shared_ptr<Semaphore> EnvCore::CreateSemaphore(int initial, int maximum,
                                                    std::string name,
                                                    ObjectTag tag) {
  if (maximum < 0 || initial < 0 || initial > maximum)
    throw std::invalid_argument("semaphore needs 0 <= initial <= maximum");
  // A computing worker holds the layer lock already and must not take it again. Other threads, and
  // a worker inside Unexcluded, take it here.
  if (CallerHoldsLayer()) {
    mu_.AssertHeld();
    return CreateSemaphoreLocked(initial, maximum, std::move(name), tag);
  }
  LayerLock lk(mu_);
  return CreateSemaphoreLocked(initial, maximum, std::move(name), tag);
}

std::shared_ptr<Semaphore> EnvCore::CreateSemaphoreLocked(int initial,
                                                          int maximum,
                                                          std::string name,
                                                          ObjectTag tag) {
  auto s = std::make_shared<Semaphore>(nextObjectId_++, initial, maximum,
                                       std::move(name), tag);
  // The list holds weak references only and keeps no semaphore alive. Dead entries are cleared at
  // each creation, so they do not pile up.
  std::erase_if(semaphores_, [](auto& p) { return p.expired(); });
  // Points the older semaphore back at the new one, so that DropUnit can find the partner from
  // that side too. If the partner is already gone, nothing is linked.
  if (tag.partner != kNoObject) {
    for (auto& weak : semaphores_)
      if (auto other = weak.lock(); other && other->id_ == tag.partner)
        other->partner_ = s->id_;
  }
  semaphores_.push_back(s);
  return s;
}

std::shared_ptr<Mutex> EnvCore::CreateMutex(std::string name, ObjectTag tag) {
  if (CallerHoldsLayer()) {
    mu_.AssertHeld();
    return CreateMutexLocked(std::move(name), tag);
  }
  LayerLock lk(mu_);
  return CreateMutexLocked(std::move(name), tag);
}

std::shared_ptr<Mutex> EnvCore::CreateMutexLocked(std::string name,
                                                  ObjectTag tag) {
  auto m = std::make_shared<Mutex>(nextObjectId_++, std::move(name), tag);
  std::erase_if(mutexes_, [](auto& p) { return p.expired(); });
  mutexes_.push_back(m);
  return m;
}

// Stop is tested before suspension, so a suspended worker can still unwind. A suspended one is
// never ready otherwise, even if its unit, lock or wake-up time is there.
bool EnvCore::Ready(const WorkerRecord& w) const {
  if (w.stopped) {
    // The window thread may be running this worker's call on its stack.
    return !(w.block == Block::kViewCall && w.call != nullptr &&
             w.call->executing);
  }
  if (w.suspended) return false;
  switch (w.block) {
    case Block::kRunning:
    case Block::kStarting:
    case Block::kSuspended:
      return true;
    case Block::kSleeping:
      return clock_->NowUs() >= w.wakeAtUs;
    case Block::kSemaphore:
      return w.sem->count_ > 0;
    // A mutex just handed over has this owner but a count of 0, so woken tells it apart. One the
    // worker took before has a count of 1 or more, and taking it again passes at once.
    case Block::kMutex:
      // Or handed to it by the scheduler, or its own already.
      return w.mutex->owner_ == kNoWorker ||
             (w.mutex->owner_ == w.id && (w.woken || w.mutex->count_ > 0));
    case Block::kViewCall:
      return w.call->done;
    case Block::kIo:
    case Block::kExited:
      return false;
  }
  return false;
}

void EnvCore::SetBlock(WorkerRecord& w, Block b, ObjectId object) {
  w.block = b;
  w.sinceUs = clock_->NowUs();
  Record(EventKind::kBlock, w.id, object, 0, static_cast<std::uint8_t>(b), 0,
         w.sinceUs);
}

void EnvCore::ParkUntilReady(WorkerRecord& w, Block why) {
  // Free-running, a worker whose unit, lock or wake-up time is there goes
  // on without parking: its place never changed, so nothing is recorded.
  w.block = why;
  // Ready is true for a stopped worker, so without the test of stopped it would pass here and miss
  // the throw at the end.
  if (scheduler_->PassesWhenReady() && !w.stopped && Ready(w)) {
    w.block = Block::kRunning;
    return;
  }
  ObjectId object = kNoObject;
  if (why == Block::kSemaphore) object = w.sem->id_;
  if (why == Block::kMutex) object = w.mutex->id_;
  SetBlock(w, why, object);
  w.parkSeq = nextParkSeq_++;
  scheduler_->Park(*this, w);
  // Recorded before the throw, so a stopped worker also leaves its waiting place in the events.
  SetBlock(w, Block::kRunning, kNoObject);
  if (w.stopped) throw WorkerStopped{};
}

void EnvCore::Checkpoint(WorkerRecord& w) {
  if (w.stopped) throw WorkerStopped{};
  if (w.suspended) ParkUntilReady(w, Block::kSuspended);
}

void EnvCore::AddHolding(WorkerRecord& w, ObjectId object) {
  for (Holding& h : w.holds) {
    if (h.object == object) {
      ++h.units;
      return;
    }
  }
  w.holds.push_back({object, 1});
}

bool EnvCore::DropHolding(WorkerRecord& w, ObjectId object) {
  for (auto it = w.holds.begin(); it != w.holds.end(); ++it) {
    if (it->object != object) continue;
    if (--it->units == 0) w.holds.erase(it);
    return true;
  }
  return false;
}

// A worker may take a unit of one semaphore and give it back to the partner. If it holds A and
// releases B, B is not among its holdings, so the unit of A is dropped. If it holds neither, its
// holdings stay as they are.
void EnvCore::DropUnit(WorkerRecord& w, const Semaphore& s) {
  if (!DropHolding(w, s.id_) && s.partner_ != kNoObject)
    DropHolding(w, s.partner_);
}

void EnvCore::Sleep(int ms) {
  WorkerRecord& w = Self();
  mu_.AssertHeld();
  const std::int64_t deadlineUs = clock_->DeadlineUs(std::max(0, ms));
  // A sleep over before it begins (0 ms, or one a clock shortened to
  // nothing) only lets the others run.
  if ((ms <= 0 || deadlineUs <= clock_->NowUs()) &&
      scheduler_->Yield(*this, w)) {
    // Others may have run during the yield and stopped or suspended this worker.
    Checkpoint(w);
    return;
  }
  w.wakeAtUs = deadlineUs;
  ParkUntilReady(w, Block::kSleeping);
}

void EnvCore::Wait(Semaphore& s) {
  WorkerRecord& w = Self();
  mu_.AssertHeld();
  // Set before parking, because Ready reads the count through it. The shared pointer also keeps
  // the semaphore alive while the worker is parked.
  w.sem = s.shared_from_this();
  try {
    ParkUntilReady(w, Block::kSemaphore);
  } catch (const WorkerStopped&) {
    w.sem.reset();
    throw;
  }
  // No second look at the count is needed: the park ended with a unit there, and the layer lock
  // has not been let go of since.
  --s.count_;
  AddHolding(w, s.id_);
  Record(EventKind::kTook, w.id, s.id_, s.count_);
  w.sem.reset();
}

bool EnvCore::Release(Semaphore& s) {
  WorkerRecord& w = Self();
  mu_.AssertHeld();
  // Comes before any change, so a stopped worker throws with the count and its holdings untouched.
  Checkpoint(w);
  if (s.count_ >= s.maximum_) {
    Record(EventKind::kRefused, w.id, s.id_, s.count_);
    return false;
  }
  ++s.count_;
  DropUnit(w, s);
  Record(EventKind::kGaveBack, w.id, s.id_, s.count_);
  scheduler_->Available(*this, &s);
  return true;
}

void EnvCore::Wait(Mutex& m) {
  WorkerRecord& w = Self();
  mu_.AssertHeld();
  w.mutex = m.shared_from_this();
  try {
    ParkUntilReady(w, Block::kMutex);
  } catch (const WorkerStopped&) {
    w.mutex.reset();
    throw;
  }
  // Free, handed to it, or its own already: then it owns it once more and
  // is to give it back as often.
  m.owner_ = w.id;
  ++m.count_;
  AddHolding(w, m.id_);
  Record(EventKind::kTook, w.id, m.id_, m.count_);
  w.mutex.reset();
}

bool EnvCore::Release(Mutex& m) {
  WorkerRecord& w = Self();
  mu_.AssertHeld();
  Checkpoint(w);
  if (m.owner_ != w.id) {
    Record(EventKind::kRefused, w.id, m.id_, m.count_);
    return false;
  }
  // Taken twice, the count goes from 2 to 1 and the worker stays owner; only the next release
  // reaches 0 and frees the mutex.
  --m.count_;
  DropHolding(w, m.id_);
  Record(EventKind::kGaveBack, w.id, m.id_, m.count_);
  if (m.count_ > 0) return true;  // taken more often than given back yet
  // Cleared before the scheduler is told, since Available expects a free mutex that it can hand to
  // a waiter.
  m.owner_ = kNoWorker;
  scheduler_->Available(*this, &m);
  return true;
}

void EnvCore::Unexcluded(const std::function<void()>& io) {
  WorkerRecord& w = Self();
  mu_.AssertHeld();
  RunUnexcluded(w, io);
}

void EnvCore::RunUnexcluded(WorkerRecord& w, const std::function<void()>& io) {
  SetBlock(w, Block::kIo, kNoObject);
  // Cleared before the lock goes, so a worker operation called from io is refused by Self, and a
  // creation takes the lock itself.
  current_->holdsLayer = false;
  UnlockAndWake();
  try {
    io();
  } catch (...) {
    // The lock is retaken before the exception travels on, as callers expect to hold it. There is
    // no checkpoint on this path, so a pending stop does not replace the exception of io.
    mu_.Lock();
    current_->holdsLayer = true;
    SetBlock(w, Block::kRunning, kNoObject);
    throw;
  }
  mu_.Lock();
  current_->holdsLayer = true;
  SetBlock(w, Block::kRunning, kNoObject);
  // A stop or suspension that arrived while io ran takes effect here, after io has finished.
  Checkpoint(w);
}

void EnvCore::SetActivity(Activity a) {
  WorkerRecord& w = Self();
  mu_.AssertHeld();
  // Setting the same activity again records nothing and leaves sinceUs at the time of the last
  // real change.
  if (w.activity == a) return;
  w.activity = a;
  w.sinceUs = clock_->NowUs();
  Record(EventKind::kActivity, w.id, kNoObject, 0, static_cast<std::uint8_t>(a),
         0, w.sinceUs);
}

int EnvCore::Rand() {
  return Self().random.Next();
}

void EnvCore::NoteItem(bool entered, int buffer, std::uint64_t item) {
  WorkerRecord& w = Self();
  mu_.AssertHeld();
  Record(entered ? EventKind::kItemEntered : EventKind::kItemLeft, w.id,
         kNoObject, buffer, 0, item);
}

void EnvCore::WakeOnUnlock(WorkerRecord& target) {
  owedWakes_.push_back(&target);
}

void EnvCore::UnlockAndWake(bool tell) {
  // Swapped with a buffer of this thread's own, so neither allocates once
  // both have grown.
  thread_local std::vector<WorkerRecord*> batch;
  const bool owes = !owedWakes_.empty();
  if (owes) {
    // The batch is empty on entry, so the swap leaves owedWakes_ empty for the next holder of the
    // lock.
    batch.swap(owedWakes_);
    // Counted while the lock is still held. Counted later, a record in the batch could be taken
    // out and destroyed before its wake-up is given.
    wakesInFlight_.fetch_add(1);
  }
  mu_.Unlock();
  if (tell) TellWindowThread();
  if (!owes) return;
  for (WorkerRecord* w : batch) w->wake.Release();
  batch.clear();
  // Comes last, after the final use of the records, since a count of 0 allows them to be
  // destroyed.
  wakesInFlight_.fetch_sub(1);
}

}  // namespace varnel::port
