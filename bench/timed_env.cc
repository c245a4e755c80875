/*
 * Times each forwarded view call on the calling thread and stores the result in a preallocated
 * array; the readers convert or count what was stored.
 */
#include "timed_env.h"

#include <algorithm>

namespace varnel::bench {

TimedEnv::TimedEnv(port::Env& inner, std::size_t maxSamples)
    : EnvWrapper(inner), nanos_(maxSamples) {}

void TimedEnv::CallOnWindowThread(const std::function<void()>& call) {
  const auto start = std::chrono::steady_clock::now();
  // A stopped worker unwinds from here: its call is not counted.
  EnvWrapper::CallOnWindowThread(call);
  const auto took = std::chrono::steady_clock::now() - start;
  // Each caller gets its own slot, so no lock is needed; the counter runs on past the array's end.
  const std::size_t i = next_.fetch_add(1, std::memory_order_relaxed);
  if (i < nanos_.size())
    nanos_[i] =
        std::chrono::duration_cast<std::chrono::nanoseconds>(took).count();
}

std::vector<double> TimedEnv::CallMicros() const {
  const std::size_t n = std::min(next_.load(), nanos_.size());
  std::vector<double> out;
  out.reserve(n);
  for (std::size_t i = 0; i < n; ++i) out.push_back(nanos_[i] / 1000.0);
  return out;
}

std::size_t TimedEnv::DroppedSamples() const {
  const std::size_t n = next_.load();
  // 1200 calls with 1000 slots: 200 dropped.
  return n > nanos_.size() ? n - nanos_.size() : 0;
}

}  // namespace varnel::bench
