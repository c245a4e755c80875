// The signal a worker waits on for its view call and its wake-ups: a unit
// given before the wait is kept, two gifts make one unit, a wait that runs
// out leaves the next gift kept, and on real threads no hand-over is lost
// and everything written before a Release is seen after the wait (the
// sanitizer build checks the latter).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "port/blocking_signal.h"

namespace varnel::port {
namespace {

using namespace std::chrono_literals;
using Steady = std::chrono::steady_clock;

TEST(BlockingSignalTest, KeepsOneUnitAcrossGiftsAndRunOutWaits) {
  BlockingSignal s;
  // Nothing given: a wait whose deadline has passed takes nothing.
  EXPECT_FALSE(s.AcquireUntil(Steady::now()));
  // A wait that runs out while asleep leaves no waiter behind: the next
  // gift is kept for the next wait.
  EXPECT_FALSE(s.AcquireUntil(Steady::now() + 2ms));
  s.Release();
  EXPECT_TRUE(s.AcquireUntil(Steady::now()));
  // Two gifts before a wait are one unit, as a binary semaphore keeps it.
  s.Release();
  s.Release();
  EXPECT_TRUE(s.AcquireUntil(Steady::now()));
  EXPECT_FALSE(s.AcquireUntil(Steady::now()));
  // An untimed wait returns at once on a unit already given.
  s.Release();
  s.Acquire();
  EXPECT_FALSE(s.AcquireUntil(Steady::now()));
  // A look without waiting takes a unit given, and only one.
  EXPECT_FALSE(s.TryAcquire());
  s.Release();
  s.Release();
  EXPECT_TRUE(s.TryAcquire());
  EXPECT_FALSE(s.TryAcquire());
}

// Two threads hand a turn back and forth through two signals, the waiting
// side sometimes with deadlines so short that its waits run out while the
// other side gives: every turn arrives, and the plain counter each side
// writes in its turn is read whole by the other.
TEST(BlockingSignalTest, HandsOverEveryTurnBetweenRealThreads) {
  constexpr int kTurns = 20000;
  BlockingSignal toB, toA;
  long long counter = 0;  // written only by the side whose turn it is
  std::atomic<int> runOut{0};
  int misreadB = 0, misreadA = 0;  // each side's own
  std::thread b([&] {
    for (int i = 0; i < kTurns; ++i) {
      if (i % 3 == 0) {
        while (!toB.AcquireUntil(Steady::now() + 1us)) ++runOut;
      } else {
        toB.Acquire();
      }
      if (counter != 2LL * i + 1) ++misreadB;
      ++counter;
      toA.Release();
    }
  });
  for (int i = 0; i < kTurns; ++i) {
    if (counter != 2LL * i) ++misreadA;
    ++counter;
    toB.Release();
    toA.Acquire();
  }
  b.join();
  EXPECT_EQ(counter, 2LL * kTurns);
  EXPECT_EQ(misreadA, 0);
  EXPECT_EQ(misreadB, 0);
  // No unit is left over on either side: each gift was taken once.
  EXPECT_FALSE(toA.AcquireUntil(Steady::now()));
  EXPECT_FALSE(toB.AcquireUntil(Steady::now()));
  RecordProperty("waits_run_out", runOut.load());
}

}  // namespace
}  // namespace varnel::port
