/*
 * Splits one time budget over up to three searches of the same model and merges their figures into
 * a single verdict. Each later search runs only if the earlier ones left the question open, and a
 * cancelled one ends the check at once.
 */
#include "check/checker.h"

#include <chrono>

namespace varnel::check {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

}  // namespace

Verdict Check(const CheckRequest& request, const SearchBounds& bounds) {
  const auto t0 = Clock::now();
  const Model model =
      BuildModel(request.protocol, request.threads, request.capacities);

  SearchBounds probeBounds = bounds;
  // A budget of 2 s gives the probe 0.1 s; from 5 s upwards it stays at 0.25 s.
  probeBounds.seconds = std::min(0.25, bounds.seconds * 0.05);
  probeBounds.progress = nullptr;
  Verdict probe = SearchRandomly(model, request.seed, probeBounds);
  if (probe.limit == Limit::kCancelled) {
    probe.seconds = SecondsSince(t0);
    return probe;
  }

  // With a budget of 10 s, a find by the probe leaves this search min(2, 3) = 2 s. Without one it
  // may run until about 8 s after the start, which keeps some 2 s for the last random search.
  SearchBounds full = bounds;
  const bool probeFound = probe.problem.kind != ProblemKind::kNone;
  // With a problem in hand the breadth-first search only looks for a
  // shorter one, and not for long.
  full.seconds = probeFound ? std::min(2.0, bounds.seconds * 0.3)
                            : bounds.seconds * 0.8 - SecondsSince(t0);
  Verdict exhaustive = SearchExhaustively(model, full);
  if (exhaustive.limit == Limit::kCancelled) {
    exhaustive.seconds = SecondsSince(t0);
    return exhaustive;
  }
  if (exhaustive.exhaustive ||
      exhaustive.problem.kind != ProblemKind::kNone) {
    exhaustive.seconds = SecondsSince(t0);
    return exhaustive;
  }
  if (probeFound) {
    // The schedule stays the probe's own, while the state count and the limit tell how far the
    // breadth-first search got.
    probe.states = exhaustive.states;
    probe.limit = exhaustive.limit;
    probe.seconds = SecondsSince(t0);
    return probe;
  }
  SearchBounds rest = bounds;
  rest.seconds = std::max(0.0, bounds.seconds - SecondsSince(t0));
  // A seed other than the probe's, though the verdict reports the requested one.
  Verdict random = SearchRandomly(model, request.seed + 1, rest);
  random.schedulesTried += probe.schedulesTried;
  random.transitions += probe.transitions + exhaustive.transitions;
  random.states = exhaustive.states;
  if (random.problem.kind == ProblemKind::kNone &&
      random.limit != Limit::kCancelled) {
    // What stopped the breadth-first search is why this is no proof.
    random.limit = exhaustive.limit;
  }
  random.seed = request.seed;
  random.seconds = SecondsSince(t0);
  return random;
}

}  // namespace varnel::check
