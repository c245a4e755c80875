#pragma once

// A bounded ring of Events. Its owner's lock guards it: writers record one
// at a time and never allocate (the storage is reserved when the ring is
// made); when the ring is full the oldest record goes and is counted as
// lost.
//
// Two rings take turns: a drain swaps them, holding the owner's lock for
// that alone, then reads the one it took without the lock, so writers wait
// at most for a swap, never for a drain's copying. Drains run one at a
// time (the owner serialises them).

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "port/env.h"

namespace varnel::port {

class EventRing {
 public:
  explicit EventRing(std::size_t capacity);

  // Requires the owner's lock.
  void Record(const Event& e);

  // The records since the last drain, for TakeDrained to read; requires the
  // owner's lock. Writers go on in the other ring.
  struct Taken {
    const void* ring = nullptr;
    std::uint64_t lost = 0;
  };
  Taken Swap();
  // Appends the records of `taken` to `out`, oldest first, and empties
  // them; without the owner's lock, before the next Swap.
  static void TakeDrained(const Taken& taken, std::vector<Event>& out);

 private:
  struct Ring {
    std::vector<Event> slots;
    std::size_t start = 0;
    std::size_t size = 0;
  };

  std::array<Ring, 2> rings_;
  int active_ = 0;
  std::uint64_t lost_ = 0;
};

}  // namespace varnel::port
