#pragma once

// The real clock with every sleep `scale` times as long: tests and
// benchmarks on real threads shorten the pauses and holds with it (at 0
// every sleep only lets the others run) or stretch them. Its readings are
// the real clock's, as ThreadEnv requires of a clock it is given.

#include <algorithm>
#include <cstdint>
#include <memory>

#include "port/clock.h"
#include "port/thread_env.h"

namespace varnel::testing {

class ScaledSleepClock final : public port::Clock {
 public:
  explicit ScaledSleepClock(double scale) : scale_(std::max(0.0, scale)) {}

  std::int64_t NowUs() const override { return real_.NowUs(); }
  std::int64_t DeadlineUs(double ms) const override {
    const double scaled = ms * scale_;
    // Already reached: the layer takes such a sleep for a yield.
    return scaled <= 0 ? real_.NowUs() : real_.DeadlineUs(scaled);
  }
  std::int64_t EventUnitUs() const override { return real_.EventUnitUs(); }

 private:
  port::RealClock real_;
  const double scale_;
};

// A ThreadEnv whose sleeps are scaled by `scale`.
inline std::unique_ptr<port::ThreadEnv> MakeScaledThreadEnv(double scale) {
  return std::make_unique<port::ThreadEnv>(
      std::make_unique<ScaledSleepClock>(scale));
}

}  // namespace varnel::testing
