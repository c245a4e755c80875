#include "port/event_ring.h"

namespace varnel::port {

// A record stays a few stores: two words of time and item, four of ids.
static_assert(sizeof(Event) == 32);

EventRing::EventRing(std::size_t capacity) {
  for (Ring& r : rings_) r.cells.resize(capacity == 0 ? 1 : capacity);
}

void EventRing::Record(const Event& e) {
  SpinGuard lk(mu_);
  Ring& r = rings_[active_];
  const std::size_t n = r.cells.size();
  if (r.size == n) {
    // Full: the oldest record makes room.
    r.cells[r.start] = e;
    r.start = (r.start + 1) % n;
    ++lost_;
    return;
  }
  r.cells[(r.start + r.size) % n] = e;
  ++r.size;
}

std::uint64_t EventRing::DrainInto(std::vector<Event>& out) {
  LayerLock drain(drainMu_);
  Ring* taken = nullptr;
  std::uint64_t lost = 0;
  {
    SpinGuard lk(mu_);
    taken = &rings_[active_];
    active_ = 1 - active_;
    lost = lost_;
    lost_ = 0;
  }
  // Writers now fill the other ring; this one is the drain's alone.
  const std::size_t n = taken->cells.size();
  out.reserve(out.size() + taken->size);
  for (std::size_t i = 0; i < taken->size; ++i)
    out.push_back(taken->cells[(taken->start + i) % n]);
  taken->start = 0;
  taken->size = 0;
  return lost;
}

}  // namespace varnel::port
