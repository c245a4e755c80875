#pragma once

// The driving thread of a stress run on real threads as the window thread:
// the Env's call-posted hook, which runs on a worker under the layer's own
// lock, only raises a flag and wakes it; it carries out the pending view
// calls itself whenever it waits, as the program's event loop does between
// events.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "port/env.h"

namespace varnel::stress {

class WindowPump {
 public:
  using Clock = std::chrono::steady_clock;

  explicit WindowPump(port::Env& env);  // installs the hook
  ~WindowPump();                        // removes it; `env` must still exist
  WindowPump(const WindowPump&) = delete;
  WindowPump& operator=(const WindowPump&) = delete;

  // Carries out pending view calls until `done` holds or `deadline` passes;
  // returns whether `done` held. `done` is asked before each round of calls,
  // so it can see a call pending, and at least every kLookAgain, since
  // places change without a call being posted. Null `done`: until the
  // deadline.
  bool PumpUntil(const std::function<bool()>& done, Clock::time_point deadline);

 private:
  static constexpr auto kLookAgain = std::chrono::microseconds(500);

  port::Env& env_;
  std::mutex mu_;
  std::condition_variable posted_;
  bool callPosted_ = false;  // guarded by mu_
};

}  // namespace varnel::stress
