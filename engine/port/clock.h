#pragma once

// The two clocks of the platform layer. The real clock counts microseconds
// of the steady clock from process start; the simulated clock stands still
// until its driver moves it, in whole milliseconds. Both give sleep
// deadlines that are never early.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace varnel::port {

class Clock {
 public:
  virtual ~Clock() = default;
  // Now, in microseconds. Readings of different threads are comparable.
  virtual std::int64_t NowUs() const = 0;
  // The deadline of a sleep of `ms` milliseconds begun now: never earlier
  // than NowUs() + ms * 1000 on the real clock; the nearest whole
  // millisecond on the simulated one.
  virtual std::int64_t DeadlineUs(double ms) const = 0;
  // How many microseconds one unit of an event's time is: events are
  // stamped in microseconds on the real clock, milliseconds simulated.
  virtual std::int64_t EventUnitUs() const = 0;

  std::int64_t NowMs() const { return NowUs() / 1000; }
};

class RealClock final : public Clock {
 public:
  std::int64_t NowUs() const override;
  std::int64_t DeadlineUs(double ms) const override;
  std::int64_t EventUnitUs() const override { return 1; }
  // The steady-clock moment of a reading, for timed waits.
  static std::chrono::steady_clock::time_point TimePointOf(std::int64_t us);
};

class SimClock final : public Clock {
 public:
  std::int64_t NowUs() const override { return ms_.load() * 1000; }
  std::int64_t DeadlineUs(double ms) const override;
  std::int64_t EventUnitUs() const override { return 1000; }

  std::int64_t Ms() const { return ms_.load(); }
  // Moves the clock; only its driver calls this, while no worker runs.
  void SetMs(std::int64_t ms) { ms_.store(ms); }

 private:
  std::atomic<std::int64_t> ms_{0};
};

}  // namespace varnel::port
