#pragma once

// A binary semaphore for one waiter whose wait blocks in the kernel at once.
//
// The standard library's std::binary_semaphore spins and yields the
// processor a few times before it blocks. On a machine busy with other work
// each yield can hand a whole time slice to another process, so a worker
// waiting for its view call would wait for other programs' slices instead
// of the window thread: with two busy threads beside it, the pipeline
// without hold ran sixty times slower than on this signal.
//
// It is one word and the system's wait on it (a futex on Linux,
// WaitOnAddress on Windows), so a hand-over costs one system call on each
// side and none when nobody waits. A mutex and condition variable
// would cost a third: glibc marks the mutex of a condition variable
// contended for whoever comes back from the wait, so the waiter's own unlock
// afterwards wakes nobody in a system call of its own.
//
// Requires: at most one thread waits at a time (Acquire or AcquireUntil);
// any thread may Release. Guarantees: a Release before the wait is kept (one
// unit, as a binary semaphore keeps it); a wait that returns true took a
// unit given by a Release, and everything written before that Release is
// visible to the waiter.

#include <atomic>
#include <chrono>

#if defined(__linux__) || defined(_WIN32)
#define VARNEL_WAIT_ON_WORD 1
#else
#include <condition_variable>
#include <mutex>
#endif

namespace varnel::port {

class BlockingSignal final {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;

  BlockingSignal() = default;
  BlockingSignal(const BlockingSignal&) = delete;
  BlockingSignal& operator=(const BlockingSignal&) = delete;

  // Takes the unit if it is there, without waiting.
  bool TryAcquire();
  // Waits for the unit and takes it.
  void Acquire() { AcquireUntil(TimePoint::max()); }
  // Waits for the unit at most until `deadline`; true when it took it.
  bool AcquireUntil(TimePoint deadline);
  // Gives the unit (a second Release before the wait changes nothing).
  void Release();

 private:
#if defined(VARNEL_WAIT_ON_WORD)
  // kEmpty, kSet, or kWaited: empty, and the waiter may sleep on the word.
  enum : int { kEmpty = 0, kSet = 1, kWaited = 2 };
  std::atomic<int> state_{kEmpty};
#else
  std::mutex mu_;
  std::condition_variable cv_;
  bool set_ = false;  // guarded by mu_
#endif
};

}  // namespace varnel::port
