#include "port/blocking_signal.h"

#if defined(VARNEL_WAIT_ON_WORD)
#include "port/os/wait_word.h"
#endif

namespace varnel::port {

#if defined(VARNEL_WAIT_ON_WORD)

bool BlockingSignal::AcquireUntil(TimePoint deadline) {
  for (;;) {
    int s = kSet;
    if (state_.compare_exchange_strong(s, kEmpty, std::memory_order_acquire))
      return true;
    // Tell Release that a waiter may sleep; it changed if a unit came.
    if (s == kEmpty &&
        !state_.compare_exchange_strong(s, kWaited, std::memory_order_relaxed))
      continue;
    if (deadline != TimePoint::max() &&
        std::chrono::steady_clock::now() >= deadline) {
      // Not waiting any more: a later Release need not wake anyone.
      s = kWaited;
      state_.compare_exchange_strong(s, kEmpty, std::memory_order_relaxed);
      if (s == kSet) continue;  // a unit came meanwhile: take it
      return false;
    }
    os::WaitWhileWordIs(&state_, kWaited, deadline);
  }
}

bool BlockingSignal::TryAcquire() {
  int s = kSet;
  return state_.compare_exchange_strong(s, kEmpty, std::memory_order_acquire);
}

void BlockingSignal::Release() {
  if (state_.exchange(kSet, std::memory_order_release) == kWaited)
    os::WakeOneWaiter(&state_);
}

#else

bool BlockingSignal::AcquireUntil(TimePoint deadline) {
  std::unique_lock<std::mutex> lk(mu_);
  // Re-checked after every wake-up.
  if (!cv_.wait_until(lk, deadline, [this] { return set_; })) return false;
  set_ = false;
  return true;
}

bool BlockingSignal::TryAcquire() {
  std::lock_guard<std::mutex> lk(mu_);
  if (!set_) return false;
  set_ = false;
  return true;
}

void BlockingSignal::Release() {
  {
    std::lock_guard<std::mutex> lk(mu_);
    set_ = true;
  }
  cv_.notify_one();
}

#endif

}  // namespace varnel::port
