#include "background_load.h"

namespace varnel::bench {

BackgroundLoad::BackgroundLoad(int threads) {
  for (int i = 0; i < threads; ++i)
    threads_.emplace_back([this] {
      // Arithmetic the compiler cannot drop, checking the stop mark now
      // and then.
      volatile unsigned long long x = 1;
      while (!stop_.load(std::memory_order_relaxed))
        for (int k = 0; k < 100000; ++k) x = x * 6364136223846793005ULL + 1;
    });
}

BackgroundLoad::~BackgroundLoad() {
  stop_ = true;
  for (std::thread& t : threads_) t.join();
}

}  // namespace varnel::bench
