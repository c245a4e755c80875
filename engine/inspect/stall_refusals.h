#pragma once

// The give-backs the layer refused in a run, read from its history: a V
// beyond a semaphore's maximum, an unlock by a worker that does not own
// the lock. Only a changed protocol makes them; each worker and object is
// named once, with how often.

#include <vector>

#include "inspect/run_history.h"
#include "inspect/stall_analysis.h"

namespace varnel::inspect {

// In the order of each one's first refusal.
std::vector<RefusedRelease> RefusedReleases(const RunHistory& history);

}  // namespace varnel::inspect
