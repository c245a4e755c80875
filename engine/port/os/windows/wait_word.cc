#include "port/os/wait_word.h"

#include <windows.h>

namespace varnel::port::os {

namespace {

// WaitOnAddress takes a relative time in whole milliseconds: rounded up,
// so a wait never ends before its deadline and then spins on a zero.
DWORD MillisecondsUntil(WaitDeadline deadline) {
  if (deadline == WaitDeadline::max()) return INFINITE;
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return ms >= static_cast<long long>(INFINITE) ? INFINITE - 1
                                                : static_cast<DWORD>(ms);
}

}  // namespace

void WaitWhileWordIs(std::atomic<int>* word, int expected,
                     WaitDeadline deadline) {
  static_assert(sizeof(std::atomic<int>) == sizeof(int) &&
                std::atomic<int>::is_always_lock_free);
  WaitOnAddress(reinterpret_cast<volatile VOID*>(word), &expected,
                sizeof expected, MillisecondsUntil(deadline));
}

void WakeOneWaiter(std::atomic<int>* word) {
  WakeByAddressSingle(reinterpret_cast<PVOID>(word));
}

}  // namespace varnel::port::os
