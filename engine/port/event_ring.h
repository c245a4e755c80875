#pragma once

// A bounded ring of Events. Writers (workers, and commands of the window
// thread, all under the layer lock) record one at a time and never
// allocate: the storage is reserved when the ring is made. The window thread
// drains it; when a writer finds it full, the oldest record goes and is counted
// as lost.
//
// Two rings take turns: a drain swaps them under the lock, then reads the
// one it took outside the lock, so a writer waits at most for a swap or
// another writer's few stores, never for a drain's copying. The lock spins
// rather than sleeps: it is held for a few stores, and a sleeping lock
// would send a writer that meets another into the kernel and back.

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "port/env.h"
#include "port/layer_mutex.h"

namespace varnel::port {

// Spins (yielding now and then) until free. Requires: held only for a few
// instructions, never across a call that can block.
class CAPABILITY("spin lock") SpinLock {
 public:
  void Lock() ACQUIRE() {
    while (flag_.test_and_set(std::memory_order_acquire)) {
      for (int spins = 0; flag_.test(std::memory_order_relaxed); ++spins) {
        if (spins == 64) {
          std::this_thread::yield();
          spins = 0;
        }
      }
    }
  }
  void Unlock() RELEASE() { flag_.clear(std::memory_order_release); }

 private:
  std::atomic_flag flag_ = ATOMIC_FLAG_INIT;
};

class SCOPED_CAPABILITY SpinGuard {
 public:
  explicit SpinGuard(SpinLock& lock) ACQUIRE(lock) : lock_(lock) {
    lock_.Lock();
  }
  ~SpinGuard() RELEASE() { lock_.Unlock(); }
  SpinGuard(const SpinGuard&) = delete;
  SpinGuard& operator=(const SpinGuard&) = delete;

 private:
  SpinLock& lock_;
};

class EventRing {
 public:
  explicit EventRing(std::size_t capacity);

  void Record(const Event& e) EXCLUDES(mu_);
  // Appends every record since the last drain to `out`, oldest first, and
  // returns how many were lost meanwhile. Drains run one at a time.
  std::uint64_t DrainInto(std::vector<Event>& out) EXCLUDES(mu_, drainMu_);

 private:
  struct Ring {
    std::vector<Event> cells;
    std::size_t start = 0;
    std::size_t size = 0;
  };

  LayerMutex drainMu_;  // taken before mu_
  SpinLock mu_;
  std::array<Ring, 2> rings_;
  int active_ GUARDED_BY(mu_) = 0;
  std::uint64_t lost_ GUARDED_BY(mu_) = 0;
};

}  // namespace varnel::port
