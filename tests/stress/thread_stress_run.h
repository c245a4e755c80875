#pragma once

// One seeded stress run on real threads (port::ThreadEnv), the Env the
// program runs on: a random configuration and a random sequence of the
// commands a user could give (only those whose button is enabled), each
// after a random stretch of real time, with the invariants checked after
// each command and before the next. They are checked in full whenever
// nothing can move (paused, ended, between runs); while the run moves, only
// what holds at every moment. Pauses and holds are scaled down, so a seed
// takes a fraction of a second. The same seed gives the same configurations
// and commands; the interleaving is the machine's.

#include <cstdint>
#include <string>

#include "stress_progress.h"

namespace varnel::stress {

struct ThreadStressFigures {
  std::uint64_t seeds = 0;
  std::uint64_t commands = 0;
  std::uint64_t checks = 0;
  std::uint64_t failures = 0;
  std::uint64_t viewCalls = 0;  // worker view calls the window carried out

  void Add(const ThreadStressFigures& o) {
    seeds += o.seeds;
    commands += o.commands;
    checks += o.checks;
    failures += o.failures;
    viewCalls += o.viewCalls;
  }
};

struct ThreadStressOutcome {
  ThreadStressFigures figures;
  std::string failure;  // empty when every invariant held
};

// Runs seed `seed`, writing its input file into `workDir`. With `verbose`,
// prints every moment and command as it happens (for replaying a seed).
ThreadStressOutcome RunThreadSeed(std::uint64_t seed,
                                  const std::string& workDir, bool verbose,
                                  StressProgress* progress);

}  // namespace varnel::stress
