/*
 * Moves items through a chain of bounded buffers with plain threads, mutexes and semaphores,
 * making the view calls of each transfer along the way. Start creates the workers, which loop in
 * PutLoop or TransferLoop until Stop sets stop_ and joins them. A worker claims its slots first,
 * then locks, moves the item, unlocks and releases the opposite slots. View calls run either on
 * the worker itself or on a Window thread, in which case the worker waits for each one to finish.
 */
#include "direct_pipeline.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <semaphore>

#include "control_ids.h"
#include "stage_route.h"
#include "view_binding.h"

namespace varnel::bench {

namespace {

constexpr int kListIds[kBufferCount] = {kBuffer1List, kBuffer2List,
                                        kBuffer3List, kBuffer4List};
// How often a blocked worker looks whether the pipeline stops.
constexpr std::chrono::milliseconds kStopPoll{10};

}  // namespace

// A counting semaphore of either kind.
class DirectPipeline::Semaphore {
 public:
  // Exactly one implementation is in use for the object's life: std_ when it is engaged, otherwise
  // the mutex, condition variable and count_.
  Semaphore(Semaphores kind, int initial) : count_(initial) {
    if (kind == Semaphores::kStd) std_.emplace(initial);
  }
  void Acquire() {
    if (std_) {
      std_->acquire();
      return;
    }
    std::unique_lock<std::mutex> lk(mu_);
    // The predicate is checked again after each wake-up, so a spurious one, or a count already
    // taken by another thread, does not let the caller through.
    cv_.wait(lk, [this] { return count_ > 0; });
    --count_;
  }
  bool TryAcquireFor(std::chrono::milliseconds d) {
    if (std_) return std_->try_acquire_for(d);
    std::unique_lock<std::mutex> lk(mu_);
    if (!cv_.wait_for(lk, d, [this] { return count_ > 0; })) return false;
    --count_;
    return true;
  }
  void Release() {
    if (std_) {
      std_->release();
      return;
    }
    {
      std::lock_guard<std::mutex> lk(mu_);
      ++count_;
    }
    cv_.notify_one();
  }

 private:
  std::optional<std::counting_semaphore<>> std_;
  std::mutex mu_;
  std::condition_variable cv_;
  int count_;  // guarded by mu_ (condition-variable kind)
};

namespace {
// Points to the semaphore on the current worker's own stack. PutLoop and TransferLoop set it
// before their first ViewCall, which relies on it in window-thread mode.
thread_local DirectPipeline::Semaphore* callDone = nullptr;
}  // namespace

struct DirectPipeline::Buffer {
  // All slots start empty: with capacity 10, ten puts can claim a slot before the next has to wait
  // for a release of emptySlots.
  Buffer(Semaphores kind, int capacity)
      : emptySlots(kind, capacity), fullSlots(kind, 0), capacity(capacity) {}
  Semaphore emptySlots;
  Semaphore fullSlots;
  std::mutex lock;
  int capacity;
  int count = 0;                 // guarded by lock
  // Atomic because WritePutLabel reads it after the lock has been released, when another worker
  // may be raising it.
  std::atomic<int> putCount{0};  // also read after the give-backs
  int list = 0, putLabel = 0, countLabel = 0, freeLabel = 0, fillBar = 0;
};

// The window thread: a queue of calls, one semaphore that counts them, and
// the caller's own semaphore to say each one is done.
class DirectPipeline::Window {
 public:
  struct Request {
    void (*run)(void*) = nullptr;  // null: quit
    void* arg = nullptr;
    Semaphore* done = nullptr;
  };

  explicit Window(Semaphores kind)
      : posted_(kind, 0), thread_([this] { Loop(); }) {}
  ~Window() {
    // The empty request has a null run, which ends Loop. It joins the back of the queue, so calls
    // posted earlier are carried out first.
    Post({});
    thread_.join();
  }
  void Post(const Request& r) {
    {
      std::lock_guard<std::mutex> lk(mu_);
      queue_.push_back(r);
    }
    // Released only after the push, so each count stands for a queued request and Loop never takes
    // the front of an empty queue.
    posted_.Release();
  }

 private:
  void Loop() {
    for (;;) {
      posted_.Acquire();
      Request r;
      {
        std::lock_guard<std::mutex> lk(mu_);
        r = queue_.front();
        queue_.pop_front();
      }
      if (r.run == nullptr) return;
      // Runs outside mu_, so other workers can queue calls while this one is carried out.
      r.run(r.arg);
      r.done->Release();
    }
  }

  std::mutex mu_;
  std::deque<Request> queue_;  // guarded by mu_
  Semaphore posted_;
  // Declared last because the thread starts in the constructor and uses the queue, mutex and
  // semaphore at once, which must exist by then.
  std::thread thread_;
};

DirectPipeline::DirectPipeline(const RunConfig& config, MainView& view,
                               Calls calls, Semaphores semaphores)
    : config_(config), view_(view), calls_(calls), semaphores_(semaphores) {
  PipelineState ids;  // only for the control IDs the program binds
  BindWindowControls(ids);
  for (int i = 0; i < kBufferCount; ++i) {
    auto b = std::make_unique<Buffer>(semaphores, config.capacity[i]);
    b->list = kListIds[i];
    b->putLabel = ids.buffers[i].putLabel;
    b->countLabel = ids.buffers[i].countLabel;
    b->freeLabel = ids.buffers[i].freeLabel;
    b->fillBar = ids.buffers[i].fillBar;
    buffers_.push_back(std::move(b));
  }
}

DirectPipeline::~DirectPipeline() {
  Stop();
}

void DirectPipeline::Start() {
  if (calls_ == Calls::kWindowThread)
    window_ = std::make_unique<Window>(semaphores_);
  for (StageId id : kAllStages) {
    const StageRoute& route = RouteOf(id);
    for (int n = config_.threads[static_cast<int>(id)]; n > 0; --n) {
      if (id == StageId::Put) {
        workers_.emplace_back([this] { PutLoop(); });
      } else {
        const int src = static_cast<int>(*route.source);
        // A stage without a destination passes -1, which TransferLoop takes as a removal only.
        const int dst =
            route.destination ? static_cast<int>(*route.destination) : -1;
        workers_.emplace_back([this, src, dst] { TransferLoop(src, dst); });
      }
    }
  }
}

long long DirectPipeline::Stop() {
  stop_ = true;
  // Workers are joined before the window goes, since one may still be waiting for a view call that
  // only the window thread can finish. A second Stop, as from the destructor, finds no workers and
  // no window and just returns the total.
  for (std::thread& t : workers_) t.join();
  workers_.clear();
  window_.reset();
  return transfers_.load();
}

// Waits in steps of kStopPoll so that a worker blocked on a slot notices the stop. False means
// that no slot was taken; a free slot is still taken when stop_ is already set.
bool DirectPipeline::Acquire(Semaphore& s) {
  while (!s.TryAcquireFor(kStopPoll))
    if (stop_.load(std::memory_order_relaxed)) return false;
  return true;
}

template <typename Fn>
void DirectPipeline::ViewCall(Fn&& fn) {
  if (calls_ == Calls::kInline) {
    fn();
    return;
  }
  using F = std::remove_reference_t<Fn>;
  // Passes the callable by address with a captureless function that restores its type, so nothing
  // is copied or allocated for the callable. The address stays valid because this call does not
  // return until the window thread has run it.
  window_->Post({[](void* p) { (*static_cast<F*>(p))(); }, &fn, callDone});
  callDone->Acquire();
}

void DirectPipeline::WriteThreadLabels(int running) {
  // The caller passes the value its own increment or decrement gave, so both labels agree with
  // each other: 3 running of 12 workers shows 9 waiting.
  const std::string runningText = FormatInt(kWorkerRunningText, running);
  ViewCall([&] { view_.SetText(kRunningThreadsLabel, runningText); });
  const std::string waitingText =
      FormatInt(kWorkerWaitingText, config_.WorkerCount() - running);
  ViewCall([&] { view_.SetText(kWaitingThreadsLabel, waitingText); });
}

void DirectPipeline::WriteCountLabels(int id) {
  Buffer& b = *buffers_[id];
  const BufferTexts& t = TextsOf(static_cast<BufferId>(id));
  // Reads count, so the caller must hold the buffer's lock.
  const std::string countText = FormatInt(t.count, b.count);
  const std::string freeText = FormatInt(t.free, b.capacity - b.count);
  ViewCall([&] { view_.SetText(b.countLabel, countText); });
  ViewCall([&] { view_.SetText(b.freeLabel, freeText); });
}

void DirectPipeline::WritePutLabel(int id) {
  Buffer& b = *buffers_[id];
  const std::string text =
      FormatInt(TextsOf(static_cast<BufferId>(id)).put, b.putCount.load());
  ViewCall([&] { view_.SetText(b.putLabel, text); });
}

void DirectPipeline::SetFillBar(int id) {
  Buffer& b = *buffers_[id];
  int entries = 0;
  ViewCall([&] { entries = view_.Count(b.list); });
  // Whole percent, rounded down: 1 entry of capacity 3 gives 33. A capacity of 0 gives 0 instead
  // of a division by zero.
  const int pos = b.capacity > 0 ? entries * 100 / b.capacity : 0;
  ViewCall([&] { view_.SetBarPos(b.fillBar, pos); });
}

void DirectPipeline::PutLoop() {
  Semaphore done(semaphores_, 0);
  callDone = &done;
  Buffer& b1 = *buffers_[0];
  std::uint32_t random = 1;
  while (!stop_.load(std::memory_order_relaxed)) {
    // The unsigned arithmetic wraps by definition. From the start value 1 the first state is
    // 2745024, whose upper bits give 41, so the first item is the character with code 41. Each Put
    // worker starts from 1 and produces the same sequence.
    random = random * 214013u + 2531011u;
    const int code = static_cast<int>((random >> 16) & 0x7FFFu) % 128;
    // Code 0 becomes an empty string, not a string holding a null character.
    const std::string item =
        code == 0 ? std::string() : std::string(1, static_cast<char>(code));
    // The slot is claimed before the lock, so a worker waiting on a full buffer does not keep
    // others from emptying it.
    if (!Acquire(b1.emptySlots)) return;
    b1.lock.lock();
    ViewCall([&] { view_.InsertAtEnd(b1.list, item); });
    WriteThreadLabels(++runningThreads_);
    ++b1.count;
    ++b1.putCount;
    WriteCountLabels(0);
    b1.lock.unlock();
    // Only now may a worker of the next stage claim the item, which is already in the list and
    // counted.
    b1.fullSlots.Release();
    WriteThreadLabels(--runningThreads_);
    WritePutLabel(0);
    SetFillBar(0);
    ++transfers_;
  }
}

void DirectPipeline::TransferLoop(int srcId, int dstId) {
  Semaphore done(semaphores_, 0);
  callDone = &done;
  Buffer& src = *buffers_[srcId];
  while (!stop_.load(std::memory_order_relaxed)) {
    // The last stage needs no free slot and no second lock; it deletes the entry without reading
    // its text.
    if (dstId < 0) {
      if (!Acquire(src.fullSlots)) return;
      src.lock.lock();
      WriteThreadLabels(++runningThreads_);
      ViewCall([&] { view_.DeleteFirst(src.list); });
      --src.count;
      WriteCountLabels(srcId);
      src.lock.unlock();
      src.emptySlots.Release();
      WriteThreadLabels(--runningThreads_);
      SetFillBar(srcId);
      ++transfers_;
      continue;
    }
    Buffer& dst = *buffers_[dstId];
    if (!Acquire(src.fullSlots)) return;
    // Both slots are claimed before either lock is taken, so no lock is held while waiting for
    // another stage to make room.
    if (!Acquire(dst.emptySlots)) return;
    src.lock.lock();
    dst.lock.lock();
    WriteThreadLabels(++runningThreads_);
    std::string item;
    // The text must be read before the deletion below, and the source lock held across both keeps
    // another worker from removing the same entry.
    ViewCall([&] { item = view_.FirstText(src.list); });
    ViewCall([&] { view_.DeleteFirst(src.list); });
    --src.count;
    WriteCountLabels(srcId);
    ViewCall([&] { view_.InsertAtEnd(dst.list, item); });
    ++dst.count;
    ++dst.putCount;
    WriteCountLabels(dstId);
    src.lock.unlock();
    src.emptySlots.Release();
    dst.lock.unlock();
    dst.fullSlots.Release();
    WritePutLabel(dstId);
    WriteThreadLabels(--runningThreads_);
    // The bars are set after the locks are released and use the list's length at that time, which
    // may include other workers' transfers.
    SetFillBar(srcId);
    SetFillBar(dstId);
    ++transfers_;
  }
}

}  // namespace varnel::bench
