#include "port/env_core.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include "port/background_thread.h"

namespace varnel::port {

// What the calling thread is, if it is one of an Env's workers.
struct EnvCore::Current {
  EnvCore* env;
  WorkerRecord* worker;
  bool holdsLayer;  // false only inside Unexcluded
};

thread_local EnvCore::Current* EnvCore::current_ = nullptr;

namespace {

constexpr std::size_t kEventCapacity = 8192;
// Semaphore units and locks a worker holds at most at once in the pipeline;
// more only grows its list once.
constexpr std::size_t kHoldingsReserved = 8;

}  // namespace

EnvCore::EnvCore(std::unique_ptr<Clock> clock,
                 std::unique_ptr<Scheduler> scheduler)
    : clock_(std::move(clock)),
      scheduler_(std::move(scheduler)),
      eventUnitUs_(clock_->EventUnitUs()),
      events_(kEventCapacity) {}

EnvCore::~EnvCore() {
  Shutdown();
}

void EnvCore::StopEveryWorker() {
  for (auto& w : workers_) {
    if (w->exited) continue;
    w->stopped = true;
    DropCall(*w);
    scheduler_->Wake(*this, *w);
  }
  scheduler_->UnwindAll(*this);
}

bool EnvCore::StopAllWithin(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  LayerLock lk(mu_);
  StopEveryWorker();
  for (;;) {
    const bool allGone = std::all_of(
        workers_.begin(), workers_.end(),
        [](const std::unique_ptr<WorkerRecord>& w) { return w->exited; });
    if (allGone) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    mu_.WaitUntil(exitedCv_, deadline);
  }
}

void EnvCore::Shutdown() {
  {
    LayerLock lk(mu_);
    StopEveryWorker();
  }
  // Every worker unwinds without the window thread: join them all. Workers
  // are not touched under the lock any more, so the list is read without it.
  std::list<std::unique_ptr<WorkerRecord>> all;
  {
    LayerLock lk(mu_);
    all.swap(workers_);
  }
  for (auto& w : all)
    if (w->thread.joinable()) w->thread.join();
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
  std::erase_if(semaphores_, [](auto& p) { return p.expired(); });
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
    case Block::kMutex:
      // Or handed to it by the scheduler.
      return w.mutex->owner_ == kNoWorker ||
             (w.woken && w.mutex->owner_ == w.id);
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

void EnvCore::DropUnit(WorkerRecord& w, const Semaphore& s) {
  const auto drop = [&](ObjectId object) {
    for (auto it = w.holds.begin(); it != w.holds.end(); ++it) {
      if (it->object != object) continue;
      if (--it->units == 0) w.holds.erase(it);
      return true;
    }
    return false;
  };
  if (!drop(s.id_) && s.partner_ != kNoObject) drop(s.partner_);
}

void EnvCore::DropLock(WorkerRecord& w, ObjectId object) {
  std::erase_if(w.holds, [&](const Holding& h) { return h.object == object; });
}

void EnvCore::Sleep(int ms) {
  WorkerRecord& w = Self();
  mu_.AssertHeld();
  const double scaled = std::max(0, ms) * sleepScale_;
  if (scaled <= 0 && scheduler_->Yield(*this, w)) {
    Checkpoint(w);
    return;
  }
  w.wakeAtUs = clock_->DeadlineUs(scaled);
  ParkUntilReady(w, Block::kSleeping);
}

void EnvCore::Wait(Semaphore& s) {
  WorkerRecord& w = Self();
  mu_.AssertHeld();
  w.sem = s.shared_from_this();
  try {
    ParkUntilReady(w, Block::kSemaphore);
  } catch (const WorkerStopped&) {
    w.sem.reset();
    throw;
  }
  --s.count_;
  AddHolding(w, s.id_);
  Record(EventKind::kTook, w.id, s.id_, s.count_);
  w.sem.reset();
}

bool EnvCore::Release(Semaphore& s) {
  WorkerRecord& w = Self();
  mu_.AssertHeld();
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
  m.owner_ = w.id;
  AddHolding(w, m.id_);
  Record(EventKind::kTook, w.id, m.id_);
  w.mutex.reset();
}

bool EnvCore::Release(Mutex& m) {
  WorkerRecord& w = Self();
  mu_.AssertHeld();
  Checkpoint(w);
  if (m.owner_ != w.id) {
    Record(EventKind::kRefused, w.id, m.id_);
    return false;
  }
  m.owner_ = kNoWorker;
  DropLock(w, m.id_);
  Record(EventKind::kGaveBack, w.id, m.id_);
  scheduler_->Available(*this, &m);
  return true;
}

void EnvCore::CallOnWindowThread(const std::function<void()>& call) {
  WorkerRecord& w = Self();
  mu_.AssertHeld();
  Checkpoint(w);
  PendingCall pc;
  pc.worker = &w;
  pc.fn = &call;
  const bool notice = scheduler_->NoticesCalls() && hookSet_;
  const bool tell = calls_.Post(&pc, notice);
  w.call = &pc;
  // A view call's round trip is two records: posted (the worker now waits
  // in kViewCall) and done (it runs again), the commonest change of place
  // at half the cost of recording each.
  w.block = Block::kViewCall;
  w.sinceUs = clock_->NowUs();
  Record(EventKind::kCallPosted, w.id, kNoObject, 0, 0, 0, w.sinceUs);
  try {
    scheduler_->AwaitCall(*this, w, tell);
    // Suspended meanwhile: held here until Resume.
    w.parkSeq = nextParkSeq_++;
    scheduler_->Park(*this, w);
    w.block = Block::kRunning;
    if (w.stopped) throw WorkerStopped{};
  } catch (const WorkerStopped&) {
    calls_.Remove(&pc);
    w.call = nullptr;
    throw;
  }
  // Recorded by the worker, under the layer lock like every other record,
  // when it sees its call over.
  w.sinceUs = clock_->NowUs();
  Record(EventKind::kCallDone, w.id, kNoObject, 0, 0, 0, w.sinceUs);
  w.call = nullptr;
}

void EnvCore::DropCall(WorkerRecord& w) {
  if (w.call == nullptr) return;
  // Being carried out, it wakes when the call is over.
  if (!calls_.Drop(w.call)) return;
  Record(EventKind::kCallDropped, w.id);
  scheduler_->CallOver(w);
}

void EnvCore::Unexcluded(const std::function<void()>& io) {
  WorkerRecord& w = Self();
  mu_.AssertHeld();
  RunUnexcluded(w, io);
}

void EnvCore::RunUnexcluded(WorkerRecord& w, const std::function<void()>& io) {
  SetBlock(w, Block::kIo, kNoObject);
  current_->holdsLayer = false;
  UnlockAndWake();
  try {
    io();
  } catch (...) {
    mu_.Lock();
    current_->holdsLayer = true;
    SetBlock(w, Block::kRunning, kNoObject);
    throw;
  }
  mu_.Lock();
  current_->holdsLayer = true;
  SetBlock(w, Block::kRunning, kNoObject);
  Checkpoint(w);
}

void EnvCore::SetActivity(Activity a) {
  WorkerRecord& w = Self();
  mu_.AssertHeld();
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

void EnvCore::ThreadMain(WorkerRecord* w) {
  RunAsBackgroundThread();
  mu_.Lock();
  Current cur{this, w, true};
  current_ = &cur;
  scheduler_->AwaitFirstRun(*this, *w);
  SetBlock(*w, Block::kRunning, kNoObject);
  if (!w->stopped) {
    try {
      w->routine();
    } catch (const WorkerStopped&) {
      // The stack is unwound; nothing the worker held is given back.
    }
  }
  // The routine comes back, by unwinding, only with the layer lock held.
  w->exited = true;
  exitedCv_.notify_all();
  SetBlock(*w, Block::kExited, kNoObject);
  Record(EventKind::kExited, w->id);
  scheduler_->Exited(*this, *w);
  current_ = nullptr;
  UnlockAndWake();
}

WorkerId EnvCore::CreateWorker(std::string name, std::function<void()> routine,
                               WorkerTag tag) {
  Reap();
  LayerLock lk(mu_);
  auto w = std::make_unique<WorkerRecord>();
  w->id = nextId_++;
  w->name = std::move(name);
  w->tag = tag;
  w->routine = std::move(routine);
  w->parkSeq = nextParkSeq_++;
  w->holds.reserve(kHoldingsReserved);
  w->sinceUs = clock_->NowUs();
  WorkerRecord* raw = w.get();
  try {
    if (creationsBeforeFailure_ == 0) {
      creationsBeforeFailure_ = -1;
      throw std::system_error(
          std::make_error_code(std::errc::resource_unavailable_try_again));
    }
    if (creationsBeforeFailure_ > 0) --creationsBeforeFailure_;
    // The thread blocks on the layer lock until this function returns.
    raw->thread = std::thread(&EnvCore::ThreadMain, this, raw);
  } catch (const std::system_error&) {
    return kNoWorker;  // nothing was registered
  }
  workers_.push_back(std::move(w));
  Record(EventKind::kWorkerCreated, raw->id, kNoObject, tag.group,
         static_cast<std::uint8_t>(tag.slot < 0 ? 0xFF : tag.slot));
  return raw->id;
}

WorkerRecord* EnvCore::Find(WorkerId id) {
  for (auto& w : workers_)
    if (w->id == id) return w.get();
  return nullptr;
}

void EnvCore::SuspendLocked(WorkerRecord& w) {
  if (w.exited || w.suspended) return;
  // Ordered with the window thread's choice of the next call.
  calls_.SetUnderLock(w.suspended, true);
  Record(EventKind::kSuspended, w.id);
  scheduler_->Suspended(*this, w);
}

void EnvCore::ResumeLocked(WorkerRecord& w) {
  if (w.exited || !w.suspended) return;
  w.suspended = false;
  Record(EventKind::kResumed, w.id);
  scheduler_->Wake(*this, w);
  // Its call, held back while it was suspended, may run now.
  if (w.call == nullptr || w.call->done || !scheduler_->NoticesCalls() ||
      !hookSet_)
    return;
  if (calls_.ClaimNotice()) TellWindowThread();
}

void EnvCore::StopEachLocked(const std::vector<WorkerId>& ids) {
  for (WorkerId id : ids)
    if (WorkerRecord* w = Find(id)) StopLocked(*w);
}

void EnvCore::StopLocked(WorkerRecord& w) {
  if (w.exited || w.stopped) return;
  w.stopped = true;
  Record(EventKind::kStopped, w.id);
  DropCall(w);
  scheduler_->Wake(*this, w);
}

// A worker may give these commands too: it holds the layer lock already.
#define VARNEL_WITH_LAYER(body) \
  if (CallerHoldsLayer()) {     \
    mu_.AssertHeld();           \
    body;                       \
    return;                     \
  }                             \
  LayerLock lk(mu_);            \
  body

void EnvCore::Suspend(WorkerId id) {
  VARNEL_WITH_LAYER(if (WorkerRecord* w = Find(id)) SuspendLocked(*w));
}

void EnvCore::Resume(WorkerId id) {
  VARNEL_WITH_LAYER(if (WorkerRecord* w = Find(id)) ResumeLocked(*w));
}

void EnvCore::Stop(WorkerId id) {
  VARNEL_WITH_LAYER(if (WorkerRecord* w = Find(id)) StopLocked(*w));
}

void EnvCore::StopEach(const std::vector<WorkerId>& ids) {
  VARNEL_WITH_LAYER(StopEachLocked(ids));
}

#undef VARNEL_WITH_LAYER

namespace {
bool CallMayRun(const PendingCall& c) {
  return !c.worker->suspended && !c.worker->stopped;
}
}  // namespace

PendingCall* EnvCore::TakeRunnableCall() {
  return calls_.TakeNext(CallMayRun);
}

bool EnvCore::AnyRunnableCall() {
  return calls_.AnyNext(CallMayRun);
}

void EnvCore::FinishCall(PendingCall* pc) {
  // `pc` lives on the worker's stack until the call is over; the worker
  // itself is reaped only on the window thread.
  WorkerRecord* const worker = pc->worker;
  calls_.Finish(pc);
  scheduler_->CallOver(*worker);
}

bool EnvCore::RunOneCallHoldingLayer() {
  PendingCall* pc = TakeRunnableCall();
  if (pc == nullptr) return false;
  mu_.Unlock();
  try {
    (*pc->fn)();
  } catch (...) {
    mu_.Lock();
    FinishCall(pc);
    throw;
  }
  mu_.Lock();
  FinishCall(pc);
  return true;
}

bool EnvCore::RunOneCallWithoutLayer() {
  PendingCall* pc = TakeRunnableCall();
  if (pc == nullptr) return false;
  try {
    (*pc->fn)();
  } catch (...) {
    FinishCall(pc);
    throw;
  }
  FinishCall(pc);
  return true;
}

void EnvCore::RunPendingCalls() {
  scheduler_->RunPendingCalls(*this);
}

void EnvCore::SetCallPostedHook(std::function<void()> hook) {
  LayerLock lk(mu_);
  hookSet_ = static_cast<bool>(hook);
  calls_.ForgetNotice();
  // Once this returns, the hook replaced runs nowhere any more.
  LayerLock hookLock(hookMu_);
  callPostedHook_.swap(hook);
}

void EnvCore::TellWindowThread() {
  LayerLock lk(hookMu_);
  if (callPostedHook_) callPostedHook_();
}

void EnvCore::SetSleepScale(double scale) {
  LayerLock lk(mu_);
  sleepScale_ = std::max(0.0, scale);
}

void EnvCore::FailThreadCreationAfter(int successes) {
  LayerLock lk(mu_);
  creationsBeforeFailure_ = std::max(-1, successes);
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
    batch.swap(owedWakes_);
    wakesInFlight_.fetch_add(1);
  }
  mu_.Unlock();
  if (tell) TellWindowThread();
  if (!owes) return;
  for (WorkerRecord* w : batch) w->wake.Release();
  batch.clear();
  wakesInFlight_.fetch_sub(1);
}

void EnvCore::Reap() {
  std::vector<std::unique_ptr<WorkerRecord>> finished;
  {
    LayerLock lk(mu_);
    for (auto it = workers_.begin(); it != workers_.end();) {
      if ((*it)->exited) {
        finished.push_back(std::move(*it));
        it = workers_.erase(it);
      } else {
        ++it;
      }
    }
  }
  // An exited worker only returns from its thread function: joins are short.
  for (auto& w : finished) w->thread.join();
  // A worker that owed one of them a wake-up may still be giving it.
  if (!finished.empty())
    while (wakesInFlight_.load() != 0) std::this_thread::yield();
}

}  // namespace varnel::port
