#pragma once

// One seeded stress run: a random configuration and a random sequence of the
// commands a user could give (only those whose button is enabled), each at a
// random moment of the simulated clock, with every invariant checked after
// each command and at the end. The same seed replays the same run.

#include <cstdint>
#include <string>

#include "stress_progress.h"

namespace varnel::stress {

struct StressFigures {
  std::uint64_t seeds = 0;
  std::uint64_t commands = 0;
  std::uint64_t checks = 0;
  std::uint64_t failures = 0;
  std::uint64_t steps = 0;
  std::int64_t simulatedMs = 0;

  void Add(const StressFigures& o) {
    seeds += o.seeds;
    commands += o.commands;
    checks += o.checks;
    failures += o.failures;
    steps += o.steps;
    simulatedMs += o.simulatedMs;
  }
};

struct StressOutcome {
  StressFigures figures;
  std::string failure;  // empty when every invariant held
};

// Runs seed `seed`, writing its input file into `workDir`. With `verbose`,
// prints every moment and command as it happens (for replaying a seed).
StressOutcome RunSeed(std::uint64_t seed, const std::string& workDir,
                      bool verbose, StressProgress* progress);

}  // namespace varnel::stress
