#pragma once

// How long a thread stays runnable at a stretch, whatever event loop it
// runs: a sampling thread reads the thread's state from /proc every half
// millisecond, and a stretch is a run of samples in which it was running or
// waiting for a processor. Waiting for a processor counts: the user feels
// it as much as work. Linux only.

#include <sys/types.h>

#include <atomic>
#include <thread>
#include <vector>

namespace varnel::bench {

class RunnableMeter final {
 public:
  // Starts watching thread `tid` (gettid() of the window thread).
  explicit RunnableMeter(pid_t tid);
  ~RunnableMeter();
  RunnableMeter(const RunnableMeter&) = delete;
  RunnableMeter& operator=(const RunnableMeter&) = delete;

  // Stops sampling; the stretches are complete afterwards.
  void Stop();
  const std::vector<double>& stretchesMs() const { return stretchesMs_; }
  double LongestMs() const;

 private:
  void Sample();

  pid_t tid_;
  std::atomic<bool> stop_{false};
  std::vector<double> stretchesMs_;  // written by the sampler until Stop
  std::thread sampler_;
};

}  // namespace varnel::bench
