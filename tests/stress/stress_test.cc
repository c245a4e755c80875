// Seeded stress of the run commands on the simulated clock.
//
//   VARNEL_STRESS_SEEDS=N       seeds to run, spread over the shards (400)
//   VARNEL_STRESS_FIRST_SEED=K  first seed (1)
//   VARNEL_STRESS_SEED=S        replay seed S alone, printing every step
//   VARNEL_STRESS_SUMMARY=path  append each shard's figures to this file

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <string>

#include "stress_run.h"
#include "stress_setup.h"
#include "watchdog.h"

namespace varnel::stress {
namespace {

// The shard count is both the number of test parameters and the stride of the seed loop. While the
// two agree, the shards split the seed range with no overlap and no gap.
constexpr int kShards = 8;
constexpr std::uint64_t kDefaultSeeds = 400;
constexpr int kMaxFailuresShown = 3;

std::string Figures(const StressFigures& f) {
  // Simulated time is cut to whole seconds by integer division, so 1999 ms prints as 1 s.
  return "seeds " + std::to_string(f.seeds) + ", commands " +
         std::to_string(f.commands) + ", invariant checks " +
         std::to_string(f.checks) + ", failures " + std::to_string(f.failures) +
         ", simulated " + std::to_string(f.simulatedMs / 1000) + " s, steps " +
         std::to_string(f.steps);
}

class SeededStress : public ::testing::TestWithParam<int> {};

TEST_P(SeededStress, InvariantsHoldUnderRandomCommands) {
  if (std::getenv("VARNEL_STRESS_SEED") != nullptr)
    GTEST_SKIP() << "replaying a single seed";
  const int shard = GetParam();
  const std::uint64_t seeds = EnvNumber("VARNEL_STRESS_SEEDS", kDefaultSeeds);
  const std::uint64_t first = EnvNumber("VARNEL_STRESS_FIRST_SEED", 1);
  TempDir dir;
  StressProgress progress;
  // Declared after the progress object it is given, so it is destroyed before that object.
  Watchdog watchdog(progress, std::chrono::seconds(EnvNumber(
                                  "VARNEL_STRESS_SEED_LIMIT_S", 180)));
  StressFigures total;
  int shown = 0;
  const auto started = std::chrono::steady_clock::now();
  // With the defaults, shard 3 starts at seed 4 and runs 4, 12, ... up to 396, which is 50 seeds.
  // If fewer than eight seeds are asked for, the highest shards run none and pass with zero
  // figures.
  for (std::uint64_t seed = first + shard; seed < first + seeds;
       seed += kShards) {
    watchdog.Kick();
    const StressOutcome out = RunSeed(seed, dir.path(), false, &progress);
    total.Add(out.figures);
    // The counter advances only on a failed seed, so the first three failures are printed in full.
    // Later ones still run and add to the totals.
    if (!out.failure.empty() && shown++ < kMaxFailuresShown)
      ADD_FAILURE() << out.failure;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
          .count();
  const std::string line = "[stress] shard " + std::to_string(shard) + ": " +
                           Figures(total) + ", " + std::to_string(seconds) +
                           " s wall";
  std::cout << line << std::endl;
  if (const char* path = std::getenv("VARNEL_STRESS_SUMMARY")) {
    // Append mode lets every shard add its line to the same file; the temporary stream is closed
    // when the statement ends.
    std::ofstream(path, std::ios::app) << line << "\n";
  }
  EXPECT_EQ(total.failures, 0u);
}

// Range leaves out its end, so the shards are 0 to 7.
INSTANTIATE_TEST_SUITE_P(Shards, SeededStress, ::testing::Range(0, kShards));

TEST(SeededStressReplay, OneSeed) {
  const char* seed = std::getenv("VARNEL_STRESS_SEED");
  if (seed == nullptr) GTEST_SKIP() << "set VARNEL_STRESS_SEED to replay one";
  TempDir dir;
  // A replay passes no progress object and starts no watchdog.
  const StressOutcome out =
      RunSeed(std::strtoull(seed, nullptr, 10), dir.path(), true, nullptr);
  std::cout << Figures(out.figures) << std::endl;
  EXPECT_TRUE(out.failure.empty()) << out.failure;
}

}  // namespace
}  // namespace varnel::stress
