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

}  // namespace varnel::bench
