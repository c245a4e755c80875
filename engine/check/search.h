#pragma once

// The two searches of the checker. Both stop at the first problem; both
// give up at their bounds and say which bound stopped them.

#include <atomic>
#include <cstdint>
#include <functional>

#include "check/verdict.h"

namespace varnel::check {

struct SearchProgress {
  std::uint64_t states = 0;     // exhaustive: distinct states stored
  std::uint64_t schedules = 0;  // random: schedules tried
  double seconds = 0;
};
using ProgressHook = std::function<void(const SearchProgress&)>;

// The problems a search looks for. One it does not look for is passed
// over: a refused release changes nothing and the worker goes on, as on
// the platform; a race or a circle of lock waits goes unremarked.
struct ProblemSet {
  bool deadlock = true;
  bool lockCycle = true;
  bool race = true;
  bool refusedRelease = true;
};

struct SearchBounds {
  ProblemSet look;
  double seconds = 10;
  std::uint64_t maxStates = 60'000'000;
  // Bytes the stored states may take (keys, parents and the table).
  std::uint64_t maxBytes = std::uint64_t{2} << 30;
  const std::atomic<bool>* cancel = nullptr;
  ProgressHook progress;  // called a few times a second at most
};

// Breadth-first over every reachable state, workers of one stage counted
// as interchangeable (a state says how many stand at each place, never
// which), so the first problem found is one of the shortest.
Verdict SearchExhaustively(const Model& model, const SearchBounds& bounds);

// Random walks and probabilistic concurrency testing (priority schedules
// of depth 1 to 3), from `seed`; each schedule is at most `maxMoves` long.
// Never exhaustive: finding nothing proves nothing.
Verdict SearchRandomly(const Model& model, std::uint64_t seed,
                       const SearchBounds& bounds, int maxMoves = 4000);

// The problem, if any, that `m` shows right after worker `moved` moved
// (kNone when it shows none); -1 for the initial state.
Problem ProblemIn(const Model& model, const Machine& m, int moved,
                  Outcome outcome, const ProblemSet& look = {});

}  // namespace varnel::check
