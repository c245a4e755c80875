#pragma once

// An Env that hands everything to another and times each view call from the
// worker's call to its return. The times are kept in a fixed array so that
// timing costs no allocation on the worker's path.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

#include "port/env_wrapper.h"

namespace varnel::bench {

class TimedEnv final : public port::EnvWrapper {
 public:
  TimedEnv(port::Env& inner, std::size_t maxSamples);

  // Durations of the view calls so far, in microseconds.
  std::vector<double> CallMicros() const;
  // How many calls have been timed.
  std::size_t CallCount() const {
    return std::min(next_.load(), nanos_.size());
  }
  std::size_t DroppedSamples() const;
  void ClearSamples() { next_ = 0; }

  void CallOnWindowThread(const std::function<void()>& call) override;

 private:
  std::vector<std::int64_t> nanos_;  // slot i written once by its taker
  std::atomic<std::size_t> next_{0};
};

}  // namespace varnel::bench
