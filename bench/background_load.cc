/*
 * Runs threads that burn processor time until their BackgroundLoad is destroyed, and adds what
 * each one uses to one process-wide nanosecond total. The total outlives the objects, so one
 * section's share is the difference of two readings.
 */
#include "background_load.h"

#include <time.h>

namespace varnel::bench {

namespace {

std::atomic<long long> busyCpuNs{0};

long long ThreadCpuNs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1'000'000'000LL + ts.tv_nsec;
}

}  // namespace

double BackgroundLoadCpuSeconds() {
  return busyCpuNs.load(std::memory_order_relaxed) / 1e9;
}

BackgroundLoad::BackgroundLoad(int threads) {
  for (int i = 0; i < threads; ++i)
    threads_.emplace_back([this] {
      // Arithmetic the compiler cannot drop, checking the stop mark now
      // and then.
      volatile unsigned long long x = 1;
      long long counted = ThreadCpuNs();
      while (!stop_.load(std::memory_order_relaxed)) {
        for (int k = 0; k < 100000; ++k) x = x * 6364136223846793005ULL + 1;
        const long long now = ThreadCpuNs();
        // Only the time since the last reading is added, so nothing is counted twice.
        busyCpuNs.fetch_add(now - counted, std::memory_order_relaxed);
        counted = now;
      }
    });
}

BackgroundLoad::~BackgroundLoad() {
  stop_ = true;
  for (std::thread& t : threads_) t.join();
}

}  // namespace varnel::bench
