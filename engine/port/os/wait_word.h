#pragma once

// Sleeping on one word of memory until another thread changes it: the
// system's own wait (a futex on Linux, WaitOnAddress on Windows), which
// costs nothing while nobody sleeps and one system call on each side of a
// hand-over. The standard library's atomic wait is not used: where it has
// no such call underneath it can lose a wake-up.
//
// Requires: the waker changes the word before it wakes. Guarantees: a wait
// returns at a wake-up, when the word is not `expected` (at once if it is
// not so already), at the deadline, or for no reason at all (a signal, a
// spurious wake-up): the caller always looks at the word again.

#include <atomic>
#include <chrono>

namespace varnel::port::os {

using WaitDeadline = std::chrono::steady_clock::time_point;

// Sleeps while `*word` is `expected`, at most until `deadline` (the steady
// clock's; WaitDeadline::max() for no limit).
void WaitWhileWordIs(std::atomic<int>* word, int expected,
                     WaitDeadline deadline);

// Wakes one thread sleeping on `word`, if any.
void WakeOneWaiter(std::atomic<int>* word);

}  // namespace varnel::port::os
