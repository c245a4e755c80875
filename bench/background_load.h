#pragma once

// Threads that keep the processors busy while a benchmark measures how
// the program fares on a machine shared with other work. They start with
// the object and stop with it.

#include <atomic>
#include <thread>
#include <vector>

namespace varnel::bench {

class BackgroundLoad {
 public:
  explicit BackgroundLoad(int threads);
  ~BackgroundLoad();
  BackgroundLoad(const BackgroundLoad&) = delete;
  BackgroundLoad& operator=(const BackgroundLoad&) = delete;

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

// Processor time the busy threads of every BackgroundLoad have used so far,
// in seconds: what a figure of the process's own CPU time must leave out.
double BackgroundLoadCpuSeconds();

}  // namespace varnel::bench
