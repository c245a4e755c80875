#pragma once

// One seeded stress run: a random configuration and a random sequence of the
// commands a user could give (only those whose button is enabled), each at a
// random moment of the simulated clock, with every invariant checked after
// each command and at the end. The same seed replays the same run.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

namespace varnel::port {
class SimEnv;
}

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

// What the driving thread is doing, for a watchdog to print should it hang.
class StressProgress {
 public:
  void Set(std::uint64_t seed, std::string doing) {
    std::lock_guard<std::mutex> lk(mu_);
    seed_ = seed;
    doing_ = std::move(doing);
  }
  std::string Describe() const {
    std::lock_guard<std::mutex> lk(mu_);
    return "seed " + std::to_string(seed_) + ": " + doing_;
  }

 private:
  mutable std::mutex mu_;
  std::uint64_t seed_ = 0;
  std::string doing_;
};

// Runs seed `seed`, writing its input file into `workDir`. With `verbose`,
// prints every moment and command as it happens (for replaying a seed).
StressOutcome RunSeed(std::uint64_t seed, const std::string& workDir,
                      bool verbose, StressProgress* progress);

}  // namespace varnel::stress
