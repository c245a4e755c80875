#include "port/event_ring.h"

namespace varnel::port {

// A record stays a few stores: two words of time and item, four of ids.
static_assert(sizeof(Event) == 32);

EventRing::EventRing(std::size_t capacity) {
  for (Ring& r : rings_) r.slots.resize(capacity == 0 ? 1 : capacity);
}

void EventRing::Record(const Event& e) {
  Ring& r = rings_[active_];
  const std::size_t n = r.slots.size();
  if (r.size == n) {
    // Full: the oldest record makes room.
    r.slots[r.start] = e;
    r.start = (r.start + 1) % n;
    ++lost_;
    return;
  }
  r.slots[(r.start + r.size) % n] = e;
  ++r.size;
}

EventRing::Taken EventRing::Swap() {
  Taken t{&rings_[active_], lost_};
  active_ = 1 - active_;
  lost_ = 0;
  return t;
}

void EventRing::TakeDrained(const Taken& taken, std::vector<Event>& out) {
  // The ring is one of ours; writers fill the other one meanwhile.
  Ring& r = *const_cast<Ring*>(static_cast<const Ring*>(taken.ring));
  const std::size_t n = r.slots.size();
  out.reserve(out.size() + r.size);
  for (std::size_t i = 0; i < r.size; ++i)
    out.push_back(r.slots[(r.start + i) % n]);
  r.start = 0;
  r.size = 0;
}

}  // namespace varnel::port
