#pragma once

// A window thread without widgets, for the engine benchmarks: it carries out
// the workers' view calls whenever the Env's call-posted hook fires, and runs
// the commands the benchmark hands it, as the Qt event loop does in the
// program. It is woken through a semaphore, as the yardstick's window thread
// (direct_pipeline.h) is, so both are measured with the same wake-up.

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <semaphore>
#include <thread>

#include "port/env.h"

namespace varnel::bench {

class WindowThread {
 public:
  explicit WindowThread(port::Env& env);
  ~WindowThread();  // unhooks from the Env, then joins
  WindowThread(const WindowThread&) = delete;
  WindowThread& operator=(const WindowThread&) = delete;

  // Runs `task` on the window thread; returns when it is done.
  void Invoke(const std::function<void()>& task);
  // Drains the Env's event stream after every batch of view calls, as an
  // observer that follows each change would (off by default).
  void DrainEvents(bool on) { drainEvents_ = on; }
  // Events drained so far.
  std::uint64_t EventsDrained() const { return eventsDrained_; }

 private:
  void Loop();

  port::Env& env_;
  std::counting_semaphore<> wake_{0};  // a unit per hook call or task
  std::mutex mu_;
  std::deque<std::function<void()>> tasks_;  // guarded by mu_
  bool quit_ = false;                        // guarded by mu_
  std::atomic<bool> drainEvents_{false};
  std::atomic<std::uint64_t> eventsDrained_{0};
  std::thread thread_;
};

}  // namespace varnel::bench
