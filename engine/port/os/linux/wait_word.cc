/*
 * Puts a thread to sleep on an int and wakes one such sleeper through the futex system call; both
 * sides pass FUTEX_PRIVATE_FLAG, so they meet only within one process.
 */
#include "port/os/wait_word.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>

namespace varnel::port::os {

void WaitWhileWordIs(std::atomic<int>* word, int expected,
                     WaitDeadline deadline) {
  timespec at{};
  // Stays null for WaitDeadline::max(), which makes the futex wait without a time limit.
  timespec* atp = nullptr;
  if (deadline != WaitDeadline::max()) {
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                        deadline.time_since_epoch())
                        .count();
    // A deadline 2.5 s after the clock's epoch, 2,500,000,000 ns, becomes tv_sec 2 and tv_nsec
    // 500,000,000.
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

void WakeOneWaiter(std::atomic<int>* word) {
  syscall(SYS_futex, reinterpret_cast<int*>(word),
          FUTEX_WAKE | FUTEX_PRIVATE_FLAG, 1, nullptr, nullptr, 0);
}

}  // namespace varnel::port::os
