// The workers' lives: creation on a thread of their own, the window
// thread's commands (suspend, resume, stop), and the stop and join of every
// worker when a run or the Env ends.

#include <algorithm>
#include <chrono>
#include <system_error>
#include <thread>

#include "port/background_thread.h"
#include "port/env_core.h"

namespace varnel::port {

namespace {

// Semaphore units and locks a worker holds at most at once in the pipeline;
// more only grows its list once.
constexpr std::size_t kHoldingsReserved = 8;

}  // namespace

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
