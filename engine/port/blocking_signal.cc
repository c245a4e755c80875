#include "port/blocking_signal.h"

#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#endif

namespace varnel::port {

#if defined(__linux__)

namespace {

// Sleeps while `*word` is `expected`, at most until `deadline` on the
// monotonic clock (the steady clock's); returns on a wake-up, a signal, a
// changed word or the deadline, and the caller looks again.
void FutexWait(std::atomic<int>* word, int expected,
               BlockingSignal::TimePoint deadline) {
  timespec at{};
  timespec* atp = nullptr;
  if (deadline != BlockingSignal::TimePoint::max()) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        deadline.time_since_epoch())
                        .count();
    at.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
    at.tv_nsec = static_cast<long>(ns % 1'000'000'000);
    atp = &at;
  }
  // FUTEX_WAIT_BITSET takes an absolute time; without FUTEX_CLOCK_REALTIME
  // it is on CLOCK_MONOTONIC, the steady clock's.
  syscall(SYS_futex, reinterpret_cast<int*>(word),
          FUTEX_WAIT_BITSET | FUTEX_PRIVATE_FLAG, expected, atp, nullptr,
          FUTEX_BITSET_MATCH_ANY);
}

void FutexWakeOne(std::atomic<int>* word) {
  syscall(SYS_futex, reinterpret_cast<int*>(word),
          FUTEX_WAKE | FUTEX_PRIVATE_FLAG, 1, nullptr, nullptr, 0);
}

}  // namespace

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
    FutexWait(&state_, kWaited, deadline);
  }
}

bool BlockingSignal::TryAcquire() {
  int s = kSet;
  return state_.compare_exchange_strong(s, kEmpty, std::memory_order_acquire);
}

void BlockingSignal::Release() {
  if (state_.exchange(kSet, std::memory_order_release) == kWaited)
    FutexWakeOne(&state_);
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
