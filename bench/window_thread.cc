#include "window_thread.h"

#include <future>

namespace varnel::bench {

WindowThread::WindowThread(port::Env& env) : env_(env) {
  // The hook runs on a worker under the Env's lock: only flag and wake.
  env_.SetCallPostedHook([this] {
    {
      std::lock_guard<std::mutex> lk(mu_);
      callsPosted_ = true;
    }
    cv_.notify_one();
  });
  thread_ = std::thread(&WindowThread::Loop, this);
}

WindowThread::~WindowThread() {
  env_.SetCallPostedHook(nullptr);
  {
    std::lock_guard<std::mutex> lk(mu_);
    quit_ = true;
  }
  cv_.notify_one();
  thread_.join();
}

void WindowThread::Invoke(const std::function<void()>& task) {
  std::promise<void> done;
  {
    std::lock_guard<std::mutex> lk(mu_);
    tasks_.push_back([&] {
      task();
      done.set_value();
    });
  }
  cv_.notify_one();
  done.get_future().wait();
}

void WindowThread::Loop() {
  std::unique_lock<std::mutex> lk(mu_);
  for (;;) {
    cv_.wait(lk, [&] { return quit_ || callsPosted_ || !tasks_.empty(); });
    if (quit_) return;
    if (callsPosted_) {
      callsPosted_ = false;
      // Never hold our lock while calling into the Env: its hook takes it.
      lk.unlock();
      env_.RunPendingCalls();
      lk.lock();
    }
    while (!tasks_.empty()) {
      auto task = std::move(tasks_.front());
      tasks_.pop_front();
      lk.unlock();
      task();
      lk.lock();
    }
  }
}

}  // namespace varnel::bench
