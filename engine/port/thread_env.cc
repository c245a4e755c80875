#include "port/thread_env.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <stdexcept>

namespace varnel::port {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Taken during static initialisation: the clock counts from process start.
const SteadyClock::time_point kProcessStart = SteadyClock::now();

std::int64_t RealNowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             SteadyClock::now() - kProcessStart)
      .count();
}

}  // namespace

const char* ActivityName(Activity a) {
  switch (a) {
    case Activity::kStarting:
      return "starting";
    case Activity::kPacing:
      return "pacing";
    case Activity::kProducing:
      return "producing";
    case Activity::kWaiting:
      return "waiting";
    case Activity::kTransferring:
      return "transferring";
    case Activity::kPublishing:
      return "publishing";
  }
  return "?";
}

const char* BlockName(Block b) {
  switch (b) {
    case Block::kRunning:
      return "running";
    case Block::kStarting:
      return "starting";
    case Block::kSleeping:
      return "sleeping";
    case Block::kSemaphore:
      return "semaphore";
    case Block::kMutex:
      return "mutex";
    case Block::kViewCall:
      return "view call";
    case Block::kIo:
      return "file";
    case Block::kSuspended:
      return "suspended";
    case Block::kExited:
      return "exited";
  }
  return "?";
}

std::string Snapshot::ToString() const {
  std::ostringstream out;
  out << "t=" << nowMs << "ms, pending view calls " << pendingViewCalls << "\n";
  for (const WorkerInfo& w : workers) {
    out << "  worker " << w.id << " " << w.name << ": "
        << ActivityName(w.activity) << ", " << BlockName(w.block);
    if (!w.waitingFor.empty()) out << " " << w.waitingFor;
    if (w.suspended) out << " [suspended]";
    if (w.stopped) out << " [stopped]";
    out << "\n";
  }
  for (const LockInfo& l : locks)
    out << "  lock " << l.name << " owner " << l.owner << "\n";
  for (const SemaphoreInfo& s : semaphores)
    out << "  semaphore " << s.name << " " << s.count << "/" << s.maximum
        << "\n";
  return out.str();
}

// What the calling thread is, if it is one of this Env's workers.
struct ThreadEnv::Current {
  ThreadEnv* env;
  Worker* worker;
  std::unique_lock<std::mutex>* lock;  // the worker's hold on mu_
};

thread_local ThreadEnv::Current* ThreadEnv::current_ = nullptr;

ThreadEnv::ThreadEnv() : ThreadEnv(false) {}

ThreadEnv::ThreadEnv(bool simulated) : simulated_(simulated) {}

ThreadEnv::~ThreadEnv() {
  std::unique_lock<std::mutex> lk(mu_);
  for (auto& w : workers_) {
    w->stopped = true;
    DropCall(*w);
    w->cv.notify_one();
  }
  if (simulated_) {
    // Simulated workers move only with the baton: hand it to each in turn
    // until every one has unwound.
    for (auto& w : workers_) {
      while (!w->exited) {
        baton_ = w.get();
        w->cv.notify_one();
        schedulerCv_.wait(lk, [&] { return baton_ == nullptr; });
      }
    }
  }
  lk.unlock();
  for (auto& w : workers_)
    if (w->thread.joinable()) w->thread.join();
}

std::int64_t ThreadEnv::NowMs() const {
  return simulated_ ? simNowMs_.load() : RealNowMs();
}

std::int32_t ThreadEnv::ClockMs() {
  return static_cast<std::int32_t>(NowMs());
}

std::shared_ptr<Semaphore> ThreadEnv::CreateSemaphore(int initial, int maximum,
                                                      std::string name) {
  if (maximum < 0 || initial < 0 || initial > maximum)
    throw std::invalid_argument("semaphore needs 0 <= initial <= maximum");
  auto s = std::make_shared<Semaphore>(initial, maximum, std::move(name));
  std::lock_guard<std::mutex> lk(mu_);
  std::erase_if(semaphores_, [](auto& p) { return p.expired(); });
  semaphores_.push_back(s);
  return s;
}

std::shared_ptr<Mutex> ThreadEnv::CreateMutex(std::string name) {
  auto m = std::make_shared<Mutex>(std::move(name));
  std::lock_guard<std::mutex> lk(mu_);
  std::erase_if(mutexes_, [](auto& p) { return p.expired(); });
  mutexes_.push_back(m);
  return m;
}

ThreadEnv::Worker& ThreadEnv::Self() {
  if (current_ == nullptr || current_->env != this)
    throw std::logic_error("worker operation called outside a worker");
  return *current_->worker;
}

bool ThreadEnv::Ready(const Worker& w) const {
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
      return simulated_ ? NowMs() >= w.wakeAtMs
                        : SteadyClock::now() >= w.wakeAt;
    case Block::kSemaphore:
      return w.sem->count_ > 0;
    case Block::kMutex:
      // Or handed to it by WakeOneWaiterOf.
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

void ThreadEnv::ParkUntilReady(Worker& w, port::Block why,
                               std::unique_lock<std::mutex>& lk) {
  w.block = why;
  w.parkSeq = nextParkSeq_++;
  if (simulated_) {
    // Hand the baton back; the driver returns it only once Ready(w) holds.
    baton_ = nullptr;
    schedulerCv_.notify_all();
    w.cv.wait(lk, [&] { return baton_ == &w; });
  } else {
    while (!Ready(w)) {
      if (w.block == Block::kSleeping && !w.suspended && !w.stopped) {
        w.cv.wait_until(lk, w.wakeAt);
      } else {
        w.cv.wait(lk);
      }
      // Suspended after it was woken: the unit or mutex goes to another.
      if (w.woken && !Ready(w)) HandOnWake(w);
    }
    // A stopped worker takes nothing it was woken for.
    if (w.woken && w.stopped) HandOnWake(w);
    w.woken = false;
  }
  w.block = Block::kRunning;
  if (w.stopped) throw WorkerStopped{};
}

void ThreadEnv::Checkpoint(Worker& w, std::unique_lock<std::mutex>& lk) {
  if (w.stopped) throw WorkerStopped{};
  if (w.suspended) ParkUntilReady(w, Block::kSuspended, lk);
}

void ThreadEnv::WakeOneWaiterOf(const void* object) {
  if (simulated_) return;  // the driver re-evaluates every parked worker
  // The earliest to park of those not woken yet; a woken one still on its
  // way counts for the unit it was woken for. A waiter that cannot use its
  // wake-up after all hands it on (ParkUntilReady), so none is lost.
  Worker* pick = nullptr;
  for (auto& w : workers_) {
    const bool waits =
        (w->block == Block::kSemaphore && w->sem.get() == object) ||
        (w->block == Block::kMutex && w->mutex.get() == object);
    if (!waits || w->woken || w->stopped || !Ready(*w)) continue;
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
  pick->cv.notify_one();
}

void ThreadEnv::HandOnWake(Worker& w) {
  if (w.block == Block::kMutex && w.woken && w.mutex->owner_ == w.id)
    w.mutex->owner_ = kNoWorker;  // handed to it, not yet taken
  w.woken = false;
  if (w.block == Block::kSemaphore) WakeOneWaiterOf(w.sem.get());
  if (w.block == Block::kMutex) WakeOneWaiterOf(w.mutex.get());
}

void ThreadEnv::Sleep(int ms) {
  Worker& w = Self();
  auto& lk = *current_->lock;
  const double scaled = std::max(0, ms) * sleepScale_;
  if (simulated_) {
    w.wakeAtMs = NowMs() + static_cast<std::int64_t>(std::llround(scaled));
  } else if (scaled <= 0) {
    // Sleep(0) only lets the other workers run.
    w.block = Block::kSleeping;
    lk.unlock();
    std::this_thread::yield();
    lk.lock();
    w.block = Block::kRunning;
    Checkpoint(w, lk);
    return;
  } else {
    w.wakeAt = SteadyClock::now() +
               std::chrono::microseconds(std::llround(scaled * 1000.0));
  }
  ParkUntilReady(w, Block::kSleeping, lk);
}

void ThreadEnv::Wait(Semaphore& s) {
  Worker& w = Self();
  w.sem = s.shared_from_this();
  try {
    ParkUntilReady(w, Block::kSemaphore, *current_->lock);
  } catch (const WorkerStopped&) {
    w.sem.reset();
    throw;
  }
  --s.count_;
  w.sem.reset();
}

bool ThreadEnv::Release(Semaphore& s) {
  Worker& w = Self();
  Checkpoint(w, *current_->lock);
  if (s.count_ >= s.maximum_) return false;
  ++s.count_;
  WakeOneWaiterOf(&s);
  return true;
}

void ThreadEnv::Wait(Mutex& m) {
  Worker& w = Self();
  w.mutex = m.shared_from_this();
  try {
    ParkUntilReady(w, Block::kMutex, *current_->lock);
  } catch (const WorkerStopped&) {
    w.mutex.reset();
    throw;
  }
  m.owner_ = w.id;
  w.mutex.reset();
}

bool ThreadEnv::Release(Mutex& m) {
  Worker& w = Self();
  Checkpoint(w, *current_->lock);
  if (m.owner_ != w.id) return false;
  m.owner_ = kNoWorker;
  WakeOneWaiterOf(&m);
  return true;
}

void ThreadEnv::CallOnWindowThread(const std::function<void()>& call) {
  Worker& w = Self();
  auto& lk = *current_->lock;
  Checkpoint(w, lk);
  PendingCall pc{&w, &call};
  bool post = false;
  {
    std::lock_guard<std::mutex> cl(callsMu_);
    calls_.push_back(&pc);
    if (!simulated_ && callPostedHook_ && !drainPosted_) {
      drainPosted_ = true;
      post = true;
    }
  }
  w.call = &pc;
  if (post) callPostedHook_();
  try {
    if (!simulated_) AwaitCall(w, pc, lk);
    // Suspended meanwhile: held here until Resume.
    ParkUntilReady(w, Block::kViewCall, lk);
  } catch (const WorkerStopped&) {
    {
      std::lock_guard<std::mutex> cl(callsMu_);
      std::erase(calls_, &pc);
    }
    w.call = nullptr;
    throw;
  }
  w.call = nullptr;
}

void ThreadEnv::AwaitCall(Worker& w, PendingCall& pc,
                          std::unique_lock<std::mutex>& lk) {
  w.block = Block::kViewCall;
  lk.unlock();
  w.callOver.acquire();
  lk.lock();
}

void ThreadEnv::DropCall(Worker& w) {
  if (w.call == nullptr) return;
  {
    std::lock_guard<std::mutex> cl(callsMu_);
    // Being carried out, it wakes when the call is over.
    if (w.call->executing || w.call->done || w.call->dropped) return;
    std::erase(calls_, w.call);
    w.call->dropped = true;
  }
  if (!simulated_) w.callOver.release();
}

void ThreadEnv::Unexcluded(const std::function<void()>& io) {
  Worker& w = Self();
  auto& lk = *current_->lock;
  w.block = Block::kIo;
  lk.unlock();
  try {
    io();
  } catch (...) {
    lk.lock();
    w.block = Block::kRunning;
    throw;
  }
  lk.lock();
  w.block = Block::kRunning;
  Checkpoint(w, lk);
}

void ThreadEnv::SetActivity(Activity a) {
  Self().activity = a;
}

int ThreadEnv::Rand() {
  return Self().random.Next();
}

void ThreadEnv::ThreadMain(Worker* w) {
  std::unique_lock<std::mutex> lk(mu_);
  Current cur{this, w, &lk};
  current_ = &cur;
  if (simulated_) {
    w->cv.wait(lk, [&] { return baton_ == w; });
  } else {
    while (!Ready(*w)) w->cv.wait(lk);
  }
  w->block = Block::kRunning;
  if (!w->stopped) {
    try {
      w->routine();
    } catch (const WorkerStopped&) {
      // The stack is unwound; nothing the worker held is given back.
    }
  }
  w->exited = true;
  w->block = Block::kExited;
  if (baton_ == w) {
    baton_ = nullptr;
    schedulerCv_.notify_all();
  }
  current_ = nullptr;
}

WorkerId ThreadEnv::CreateWorker(std::string name,
                                 std::function<void()> routine) {
  Reap();
  std::lock_guard<std::mutex> lk(mu_);
  auto w = std::make_unique<Worker>();
  w->id = nextId_++;
  w->name = std::move(name);
  w->routine = std::move(routine);
  w->parkSeq = nextParkSeq_++;
  Worker* raw = w.get();
  workers_.push_back(std::move(w));
  // The thread blocks on mu_ until this function returns.
  raw->thread = std::thread(&ThreadEnv::ThreadMain, this, raw);
  return raw->id;
}

ThreadEnv::Worker* ThreadEnv::Find(WorkerId id) {
  for (auto& w : workers_)
    if (w->id == id) return w.get();
  return nullptr;
}

void ThreadEnv::Suspend(WorkerId id) {
  std::lock_guard<std::mutex> lk(mu_);
  if (Worker* w = Find(id); w != nullptr && !w->exited) {
    {
      // Ordered with the window thread's choice of the next call.
      std::lock_guard<std::mutex> cl(callsMu_);
      w->suspended = true;
    }
    // A suspended worker takes no new lock: one handed to it goes on.
    if (w->woken && w->block == Block::kMutex && w->mutex->owner_ == w->id)
      HandOnWake(*w);
  }
}

void ThreadEnv::Resume(WorkerId id) {
  std::lock_guard<std::mutex> lk(mu_);
  Worker* w = Find(id);
  if (w == nullptr || w->exited || !w->suspended) return;
  w->suspended = false;
  w->cv.notify_one();
  if (w->call == nullptr || w->call->done || simulated_ || !callPostedHook_)
    return;
  bool post = false;
  {
    std::lock_guard<std::mutex> cl(callsMu_);
    post = !drainPosted_;
    drainPosted_ = true;
  }
  if (post) callPostedHook_();
}

void ThreadEnv::Stop(WorkerId id) {
  std::lock_guard<std::mutex> lk(mu_);
  Worker* w = Find(id);
  if (w == nullptr || w->exited) return;
  w->stopped = true;
  DropCall(*w);
  w->cv.notify_one();
}

bool ThreadEnv::RunOnePendingCall(std::unique_lock<std::mutex>* lk) {
  PendingCall* pc = nullptr;
  {
    std::lock_guard<std::mutex> cl(callsMu_);
    auto it = std::find_if(calls_.begin(), calls_.end(), [](PendingCall* c) {
      return !c->worker->suspended && !c->worker->stopped;
    });
    if (it == calls_.end()) return false;
    pc = *it;
    calls_.erase(it);
    pc->executing = true;
  }
  // `pc` lives on the worker's stack until the call is over; the worker
  // itself is reaped only on this thread.
  Worker* const worker = pc->worker;
  const auto finish = [&] {
    if (lk != nullptr) lk->lock();
    {
      std::lock_guard<std::mutex> cl(callsMu_);
      pc->executing = false;
      pc->done = true;
    }
    if (!simulated_) worker->callOver.release();
  };
  if (lk != nullptr) lk->unlock();
  try {
    (*pc->fn)();
  } catch (...) {
    finish();
    throw;
  }
  finish();
  return true;
}

void ThreadEnv::RunPendingCalls() {
  if (simulated_) {
    std::unique_lock<std::mutex> lk(mu_);
    while (RunOnePendingCall(&lk)) {
    }
    return;
  }
  {
    std::lock_guard<std::mutex> cl(callsMu_);
    drainPosted_ = false;
  }
  while (RunOnePendingCall(nullptr)) {
  }
}

void ThreadEnv::SetCallPostedHook(std::function<void()> hook) {
  std::lock_guard<std::mutex> lk(mu_);
  callPostedHook_ = std::move(hook);
  std::lock_guard<std::mutex> cl(callsMu_);
  drainPosted_ = false;
}

void ThreadEnv::SetSleepScale(double scale) {
  std::lock_guard<std::mutex> lk(mu_);
  sleepScale_ = std::max(0.0, scale);
}

void ThreadEnv::Reap() {
  std::vector<std::unique_ptr<Worker>> finished;
  {
    std::lock_guard<std::mutex> lk(mu_);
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
}

Snapshot ThreadEnv::Inspect() {
  std::lock_guard<std::mutex> lk(mu_);
  Snapshot s;
  s.nowMs = NowMs();
  {
    std::lock_guard<std::mutex> cl(callsMu_);
    s.pendingViewCalls = calls_.size();
  }
  for (auto& w : workers_) {
    WorkerInfo info;
    info.id = w->id;
    info.name = w->name;
    info.activity = w->activity;
    info.block = w->block;
    if (w->block == Block::kSemaphore && w->sem)
      info.waitingFor = w->sem->name();
    if (w->block == Block::kMutex && w->mutex)
      info.waitingFor = w->mutex->name();
    info.suspended = w->suspended;
    info.stopped = w->stopped;
    s.workers.push_back(std::move(info));
  }
  for (auto& weak : mutexes_)
    if (auto m = weak.lock()) s.locks.push_back({m->name(), m->owner_});
  for (auto& weak : semaphores_)
    if (auto sem = weak.lock())
      s.semaphores.push_back({sem->name(), sem->count_, sem->maximum_});
  return s;
}

}  // namespace varnel::port
