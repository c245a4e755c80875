#pragma once

// A bounded ring of Events. Writers (workers, the window thread) record one
// at a time and never allocate: the storage is reserved when the ring is
// made. The window thread drains it; when a writer finds it full, the
// oldest record goes and is counted as lost.
//
// Two rings take turns: a drain swaps them under the lock, then reads the
// one it took outside the lock, so a writer waits at most for a swap or
// another writer's few stores, never for a drain's copying.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "port/env.h"
#include "port/layer_mutex.h"

namespace varnel::port {

class EventRing {
 public:
  explicit EventRing(std::size_t capacity);

  void Record(const Event& e) EXCLUDES(mu_);
  // Appends every record since the last drain to `out`, oldest first, and
  // returns how many were lost meanwhile. Drains run one at a time.
  std::uint64_t DrainInto(std::vector<Event>& out) EXCLUDES(mu_, drainMu_);

 private:
  struct Ring {
    std::vector<Event> slots;
    std::size_t start = 0;
    std::size_t size = 0;
  };

  LayerMutex drainMu_ ACQUIRED_BEFORE(mu_);
  LayerMutex mu_;
  std::array<Ring, 2> rings_;
  int active_ GUARDED_BY(mu_) = 0;
  std::uint64_t lost_ GUARDED_BY(mu_) = 0;
};

}  // namespace varnel::port
