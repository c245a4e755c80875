#include "direct_pipeline.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <semaphore>

#include "control_ids.h"
#include "stage_route.h"
#include "view_binding.h"

namespace varnel::bench {

namespace {

constexpr int kListIds[kBufferCount] = {kIdcList1, kIdcList2, kIdcList3,
                                        kIdcList4};
// How often a blocked worker looks whether the pipeline stops.
constexpr std::chrono::milliseconds kStopPoll{10};

thread_local std::binary_semaphore* callDone = nullptr;

}  // namespace

struct DirectPipeline::Buffer {
  explicit Buffer(int capacity)
      : emptySlots(capacity), fullSlots(0), capacity(capacity) {}
  std::counting_semaphore<> emptySlots;
  std::counting_semaphore<> fullSlots;
  std::mutex lock;
  int capacity;
  int count = 0;                 // guarded by lock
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
    std::binary_semaphore* done = nullptr;
  };

  Window() : thread_([this] { Loop(); }) {}
  ~Window() {
    Post({});
    thread_.join();
  }
  void Post(const Request& r) {
    {
      std::lock_guard<std::mutex> lk(mu_);
      queue_.push_back(r);
    }
    posted_.release();
  }

 private:
  void Loop() {
    for (;;) {
      posted_.acquire();
      Request r;
      {
        std::lock_guard<std::mutex> lk(mu_);
        r = queue_.front();
        queue_.pop_front();
      }
      if (r.run == nullptr) return;
      r.run(r.arg);
      r.done->release();
    }
  }

  std::mutex mu_;
  std::deque<Request> queue_;  // guarded by mu_
  std::counting_semaphore<> posted_{0};
  std::thread thread_;
};

DirectPipeline::DirectPipeline(const RunConfig& config, MainView& view,
                               Calls calls)
    : config_(config), view_(view), calls_(calls) {
  PipelineState ids;  // only for the control IDs the program binds
  BindWindowControls(ids);
  for (int i = 0; i < kBufferCount; ++i) {
    auto b = std::make_unique<Buffer>(config.capacity[i]);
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
  if (calls_ == Calls::kWindowThread) window_ = std::make_unique<Window>();
  for (StageId id : kAllStages) {
    const StageRoute& route = RouteOf(id);
    for (int n = config_.threads[static_cast<int>(id)]; n > 0; --n) {
      if (id == StageId::Put) {
        workers_.emplace_back([this] { PutLoop(); });
      } else {
        const int src = static_cast<int>(*route.source);
        const int dst =
            route.destination ? static_cast<int>(*route.destination) : -1;
        workers_.emplace_back([this, src, dst] { TransferLoop(src, dst); });
      }
    }
  }
}

long long DirectPipeline::Stop() {
  stop_ = true;
  for (std::thread& t : workers_) t.join();
  workers_.clear();
  window_.reset();
  return transfers_.load();
}

bool DirectPipeline::Acquire(std::counting_semaphore<>& s) {
  while (!s.try_acquire_for(kStopPoll))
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
  window_->Post({[](void* p) { (*static_cast<F*>(p))(); }, &fn, callDone});
  callDone->acquire();
}

void DirectPipeline::WriteThreadLabels(int running) {
  const std::string runningText = FormatInt(kWorkerRunningText, running);
  ViewCall([&] { view_.SetText(kIdcRunning, runningText); });
  const std::string waitingText =
      FormatInt(kWorkerWaitingText, config_.WorkerCount() - running);
  ViewCall([&] { view_.SetText(kIdcWaiting, waitingText); });
}

void DirectPipeline::WriteCountLabels(int id) {
  Buffer& b = *buffers_[id];
  const BufferTexts& t = TextsOf(static_cast<BufferId>(id));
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
  const int pos = b.capacity > 0 ? entries * 100 / b.capacity : 0;
  ViewCall([&] { view_.SetBarPos(b.fillBar, pos); });
}

void DirectPipeline::PutLoop() {
  std::binary_semaphore done(0);
  callDone = &done;
  Buffer& b1 = *buffers_[0];
  std::uint32_t random = 1;
  while (!stop_.load(std::memory_order_relaxed)) {
    random = random * 214013u + 2531011u;
    const int code = static_cast<int>((random >> 16) & 0x7FFFu) % 128;
    const std::string item =
        code == 0 ? std::string() : std::string(1, static_cast<char>(code));
    if (!Acquire(b1.emptySlots)) return;
    b1.lock.lock();
    ViewCall([&] { view_.InsertAtEnd(b1.list, item); });
    WriteThreadLabels(++runningThreads_);
    ++b1.count;
    ++b1.putCount;
    WriteCountLabels(0);
    b1.lock.unlock();
    b1.fullSlots.release();
    WriteThreadLabels(--runningThreads_);
    WritePutLabel(0);
    SetFillBar(0);
    ++transfers_;
  }
}

void DirectPipeline::TransferLoop(int srcId, int dstId) {
  std::binary_semaphore done(0);
  callDone = &done;
  Buffer& src = *buffers_[srcId];
  while (!stop_.load(std::memory_order_relaxed)) {
    if (dstId < 0) {
      if (!Acquire(src.fullSlots)) return;
      src.lock.lock();
      WriteThreadLabels(++runningThreads_);
      ViewCall([&] { view_.DeleteFirst(src.list); });
      --src.count;
      WriteCountLabels(srcId);
      src.lock.unlock();
      src.emptySlots.release();
      WriteThreadLabels(--runningThreads_);
      SetFillBar(srcId);
      ++transfers_;
      continue;
    }
    Buffer& dst = *buffers_[dstId];
    if (!Acquire(src.fullSlots)) return;
    if (!Acquire(dst.emptySlots)) return;
    src.lock.lock();
    dst.lock.lock();
    WriteThreadLabels(++runningThreads_);
    std::string item;
    ViewCall([&] { item = view_.FirstText(src.list); });
    ViewCall([&] { view_.DeleteFirst(src.list); });
    --src.count;
    WriteCountLabels(srcId);
    ViewCall([&] { view_.InsertAtEnd(dst.list, item); });
    ++dst.count;
    ++dst.putCount;
    WriteCountLabels(dstId);
    src.lock.unlock();
    src.emptySlots.release();
    dst.lock.unlock();
    dst.fullSlots.release();
    WritePutLabel(dstId);
    WriteThreadLabels(--runningThreads_);
    SetFillBar(srcId);
    SetFillBar(dstId);
    ++transfers_;
  }
}

}  // namespace varnel::bench
