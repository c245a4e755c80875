/*
 * One thread sleeps on the semaphore; each unit it takes lets it run at most one queued task and
 * then the pending view calls.
 */
#include "window_thread.h"

#include <future>

namespace varnel::bench {

WindowThread::WindowThread(port::Env& env) : env_(env) {
  // The hook runs on a worker: it only wakes this thread.
  env_.SetCallPostedHook([this] { wake_.release(); });
  thread_ = std::thread(&WindowThread::Loop, this);
}

WindowThread::~WindowThread() {
  env_.SetCallPostedHook(nullptr);
  {
    std::lock_guard<std::mutex> lk(mu_);
    quit_ = true;
  }
  wake_.release();
  thread_.join();
}

void WindowThread::Invoke(const std::function<void()>& task) {
  std::promise<void> done;
  {
    std::lock_guard<std::mutex> lk(mu_);
    // Capturing by reference works because Invoke stays in its frame until the promise is set.
    // Calling it from the window thread itself would wait forever.
    tasks_.push_back([&] {
      task();
      done.set_value();
    });
  }
  wake_.release();
  done.get_future().wait();
}

void WindowThread::Loop() {
  for (;;) {
    wake_.acquire();
    std::function<void()> task;
    {
      std::lock_guard<std::mutex> lk(mu_);
      if (quit_) return;
      if (!tasks_.empty()) {
        // The task is moved out so that it runs without the mutex, leaving other threads free to
        // queue more.
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
    }
    if (task) task();
    env_.RunPendingCalls();
    if (drainEvents_) eventsDrained_ += env_.DrainEvents().events.size();
  }
}

}  // namespace varnel::bench
