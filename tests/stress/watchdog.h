#pragma once

// A last resort for a seed that never returns (a deadlock between the
// driving thread and a worker, a worker that never unwinds): names the seed,
// what the driving thread was doing and, if the Env still answers, every
// worker's place, then aborts so the seed is not lost to a test timeout. It
// never decides a passing run.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "stress_progress.h"

namespace varnel::stress {

class Watchdog {
 public:
  Watchdog(const StressProgress& progress, std::chrono::seconds limit);
  ~Watchdog();
  Watchdog(const Watchdog&) = delete;
  Watchdog& operator=(const Watchdog&) = delete;

  // A new seed begins: its time starts now.
  void Kick();

 private:
  void Watch();
  [[noreturn]] void Bite();

  const StressProgress& progress_;
  const std::chrono::seconds limit_;
  std::mutex mu_;
  std::condition_variable cv_;
  bool done_ = false;
  std::chrono::steady_clock::time_point deadline_;
  std::thread thread_;
};

}  // namespace varnel::stress
