#include "port/clock.h"

#include <cmath>

namespace varnel::port {

namespace {

using SteadyClock = std::chrono::steady_clock;

// Taken during static initialisation: the clock counts from process start.
const SteadyClock::time_point kProcessStart = SteadyClock::now();

}  // namespace

std::int64_t RealClock::NowUs() const {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             SteadyClock::now() - kProcessStart)
      .count();
}

std::int64_t RealClock::DeadlineUs(double ms) const {
  // Rounded up and one microsecond on top: the reading is truncated, so a
  // deadline exactly at it could come up to a microsecond early.
  return NowUs() + static_cast<std::int64_t>(std::ceil(ms * 1000.0)) + 1;
}

SteadyClock::time_point RealClock::TimePointOf(std::int64_t us) {
  return kProcessStart + std::chrono::microseconds(us);
}

std::int64_t SimClock::DeadlineUs(double ms) const {
  return (ms_.load() + static_cast<std::int64_t>(std::llround(ms))) * 1000;
}

}  // namespace varnel::port
