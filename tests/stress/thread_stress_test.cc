// Seeded stress of the run commands on real threads.
//
//   VARNEL_THREAD_STRESS_SEEDS=N       seeds, spread over the shards (48)
//   VARNEL_THREAD_STRESS_FIRST_SEED=K  first seed (1)
//   VARNEL_THREAD_STRESS_SEED=S        replay seed S alone, printing every
//                                      step
//   VARNEL_THREAD_STRESS_SEED_LIMIT_S  seconds before the watchdog gives a
//                                      seed up as hung (120)
//   VARNEL_THREAD_STRESS_SUMMARY=path  append each shard's figures to it

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "stress_setup.h"
#include "thread_stress_run.h"
#include "watchdog.h"

namespace varnel::stress {
namespace {

// Seeds are dealt out by stride, so this one number must serve both as the loop's step and as the
// size of the instantiated range, or seeds would be skipped or run twice. With the defaults, shard
// 1 runs seeds 2, 6, ... 46, twelve of the 48.
constexpr int kShards = 4;
constexpr std::uint64_t kDefaultSeeds = 48;
constexpr int kMaxFailuresShown = 3;

std::string Figures(const ThreadStressFigures& f) {
  return "seeds " + std::to_string(f.seeds) + ", commands " +
         std::to_string(f.commands) + ", invariant checks " +
         std::to_string(f.checks) + ", failures " + std::to_string(f.failures) +
         ", view calls " + std::to_string(f.viewCalls);
}

std::string Wall(std::chrono::steady_clock::time_point since) {
  char text[32];
  std::snprintf(
      text, sizeof text, "%.2f s wall",
      std::chrono::duration<double>(std::chrono::steady_clock::now() - since)
          .count());
  return text;
}

class ThreadStress : public ::testing::TestWithParam<int> {};

TEST_P(ThreadStress, InvariantsHoldOnRealThreads) {
  // With a replay seed set, the shards stand aside and only OneSeed does any work.
  if (std::getenv("VARNEL_THREAD_STRESS_SEED") != nullptr)
    GTEST_SKIP() << "replaying a single seed";
  const int shard = GetParam();
  const std::uint64_t seeds =
      EnvNumber("VARNEL_THREAD_STRESS_SEEDS", kDefaultSeeds);
  const std::uint64_t first = EnvNumber("VARNEL_THREAD_STRESS_FIRST_SEED", 1);
  TempDir dir;
  StressProgress progress;
  // Declared after progress because it keeps a reference to it: it is destroyed first, and its
  // destructor joins the watching thread.
  Watchdog watchdog(progress, std::chrono::seconds(EnvNumber(
                                  "VARNEL_THREAD_STRESS_SEED_LIMIT_S", 120)));
  ThreadStressFigures total;
  int shown = 0;
  const auto started = std::chrono::steady_clock::now();
  // The upper bound is exclusive. With 2 seeds from 1, shards 2 and 3 start at or past the bound
  // of 3 and run nothing.
  for (std::uint64_t seed = first + shard; seed < first + seeds;
       seed += kShards) {
    // Restarts the deadline, so the limit applies to one seed rather than to the whole shard.
    watchdog.Kick();
    const ThreadStressOutcome out =
        RunThreadSeed(seed, dir.path(), false, &progress);
    total.Add(out.figures);
    // The counter moves only on a failing seed, so the first three are reported in full. Later
    // ones still count in the total, which the final expectation checks.
    if (!out.failure.empty() && shown++ < kMaxFailuresShown)
      ADD_FAILURE() << out.failure << "  (" << Wall(started) << " into shard "
                    << shard << ")\n";
  }
  const std::string line = "[thread stress] shard " + std::to_string(shard) +
                           ": " + Figures(total) + ", " + Wall(started);
  std::cout << line << std::endl;
  // Append mode lets the shards share one file, each adding its line.
  if (const char* path = std::getenv("VARNEL_THREAD_STRESS_SUMMARY"))
    std::ofstream(path, std::ios::app) << line << "\n";
  EXPECT_EQ(total.failures, 0u);
}

INSTANTIATE_TEST_SUITE_P(Shards, ThreadStress, ::testing::Range(0, kShards));

TEST(ThreadStressReplay, OneSeed) {
  const char* seed = std::getenv("VARNEL_THREAD_STRESS_SEED");
  if (seed == nullptr)
    GTEST_SKIP() << "set VARNEL_THREAD_STRESS_SEED to replay one";
  TempDir dir;
  StressProgress progress;
  // No Kick is needed: the constructor already starts the limit, and only one seed runs.
  Watchdog watchdog(progress, std::chrono::seconds(EnvNumber(
                                  "VARNEL_THREAD_STRESS_SEED_LIMIT_S", 120)));
  const auto started = std::chrono::steady_clock::now();
  const ThreadStressOutcome out = RunThreadSeed(
      std::strtoull(seed, nullptr, 10), dir.path(), true, &progress);
  std::cout << Figures(out.figures) << ", " << Wall(started) << std::endl;
  EXPECT_TRUE(out.failure.empty()) << out.failure;
}

}  // namespace
}  // namespace varnel::stress
