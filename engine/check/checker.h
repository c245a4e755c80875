#pragma once

// Checks every schedule of a run's configuration and protocol: whether
// some order of the workers leads to a deadlock, workers waiting for each
// other's locks, two transfers on one buffer at once, or a release the
// platform refuses. Free of Qt and of threads of its own: the caller runs
// it wherever it likes (the window runs it off its own thread) and may
// cancel it through `bounds.cancel`.

#include <cstdint>

#include "check/search.h"
#include "check/verdict.h"
#include "protocol.h"

namespace varnel::check {

struct CheckRequest {
  Protocol protocol = StandardProtocol();
  std::array<int, kStageCount> threads{};
  BufferCapacities capacities{};
  std::uint64_t seed = 1;  // of the random search, when it comes to one
};

// First a short random probe (a problem that shows up in most schedules is
// found at once), then the breadth-first search for the rest of the time
// (its counterexample, when it finds one, is a shortest one); when that
// cannot finish within the bounds, the probe's find, or else a random
// search for whatever time is left. "No problem" comes only from a
// finished breadth-first search.
Verdict Check(const CheckRequest& request, const SearchBounds& bounds);

}  // namespace varnel::check
