/*
 * Plays one schedule after another from the initial state, moving one worker at a time and testing
 * the state after each move. It stops at the first problem, on cancellation or when the time is
 * up. Each schedule's number selects how its workers are chosen, and one generator supplies the
 * random choices of all of them, so the order of draws is part of what a seed reproduces.
 */
#include <algorithm>
#include <chrono>
#include <random>

#include "check/search.h"

namespace varnel::check {

namespace {

using Clock = std::chrono::steady_clock;

// How the next schedule chooses among the workers that can move.
enum class Strategy { kWalk, kPriorities };

// Depth matters to priority schedules only: depth 1 keeps its priorities throughout, depth 3
// changes them at most twice.
struct Schedule {
  Strategy strategy = Strategy::kWalk;
  int depth = 1;  // priority schedules: changes of priority + 1
};

// Walks and priority schedules of depth 1, 2 and 3 in turn.
Schedule NthSchedule(std::uint64_t n) {
  switch (n % 4) {
    case 0:
      return {Strategy::kWalk, 0};
    case 1:
      return {Strategy::kPriorities, 1};
    case 2:
      return {Strategy::kPriorities, 2};
    default:
      return {Strategy::kPriorities, 3};
  }
}

}  // namespace

Verdict SearchRandomly(const Model& model, std::uint64_t seed,
                       const SearchBounds& bounds, int maxMoves) {
  const auto t0 = Clock::now();
  Verdict v;
  v.search = SearchKind::kRandom;
  v.seed = seed;
  const int n = model.WorkerCount();
  std::mt19937_64 random(seed);
  std::vector<int> priority(n), movable;
  std::vector<int> changeAt;
  double lastProgress = 0;
  for (std::uint64_t k = 0;; ++k) {
    const double s =
        std::chrono::duration<double>(Clock::now() - t0).count();
    // Cancellation and time are looked at between schedules, so one that has begun runs to its own
    // end.
    if (bounds.cancel && bounds.cancel->load()) {
      v.limit = Limit::kCancelled;
      break;
    }
    // Without workers there is nothing to schedule, so the search ends here before the first one.
    if (s > bounds.seconds || n == 0) {
      v.limit = Limit::kTime;
      break;
    }
    if (bounds.progress && s - lastProgress > 0.1) {
      lastProgress = s;
      bounds.progress({0, v.schedulesTried, s});
    }
    ++v.schedulesTried;
    const Schedule plan = NthSchedule(k);
    // Priority schedules: a random order of the workers, and depth - 1
    // moments at which the worker running drops below all others.
    for (int w = 0; w < n; ++w) priority[w] = n + w;
    std::shuffle(priority.begin(), priority.end(), random);
    changeAt.clear();
    for (int d = 1; d < plan.depth; ++d) {
      // A step number from 0 to maxMoves - 1, so maxMoves must be above 0. Two draws may coincide.
      changeAt.push_back(static_cast<int>(random() % maxMoves));
    }
    std::sort(changeAt.begin(), changeAt.end());
    std::size_t nextChange = 0;
    int lowered = 0;

    Machine m = InitialMachine(model);
    std::vector<ScheduleMove> moves;
    // The start itself may already be a problem, in which case the schedule stays empty.
    Problem p = ProblemIn(model, m, -1, Outcome::kMoved, bounds.look);
    for (int step = 0; p.kind == ProblemKind::kNone && step < maxMoves;
         ++step) {
      movable.clear();
      for (int w = 0; w < n; ++w) {
        if (CanMove(model, m, w)) movable.push_back(w);
      }
      if (movable.empty()) break;  // ProblemIn saw it already
      int w;
      if (plan.strategy == Strategy::kWalk) {
        w = movable[random() % movable.size()];
      } else {
        w = *std::max_element(movable.begin(), movable.end(),
                              [&](int a, int b) {
                                return priority[a] < priority[b];
                              });
        // The worker is already chosen, so it still makes this move and its drop counts from the
        // next step on. A loop, because equal change points fall due together.
        while (nextChange < changeAt.size() && changeAt[nextChange] <= step) {
          // Priorities start at n or above and drops give -1, then -2, so a lowered worker ranks
          // below the untouched ones and below those lowered earlier.
          priority[w] = -(++lowered);
          ++nextChange;
        }
      }
      const Outcome out = Advance(model, m, w, bounds.look.refusedRelease);
      ++v.transitions;
      moves.push_back({RefOf(model, w)});
      // This abandons only the current schedule; the search goes on with the next.
      if (out == Outcome::kTooDeep) break;
      p = ProblemIn(model, m, w, out, bounds.look);
    }
    if (p.kind != ProblemKind::kNone) {
      v.problem = std::move(p);
      // The list ends with the move that brought the problem out, so its length is the step number
      // VerdictText prints.
      v.schedule = std::move(moves);
      v.final = m;
      v.positions = PositionsOf(model, m);
      v.limit = Limit::kNone;
      break;
    }
  }
  v.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  v.exhaustive = false;
  return v;
}

}  // namespace varnel::check
