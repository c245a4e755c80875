#pragma once

// Workers that wait for good under a protocol, found from a snapshot: a
// worker waiting for a lock is stuck while the lock's owner is; one waiting
// for a semaphore at 0 is stuck while every worker whose protocol gives
// that semaphore back is. The largest set closed that way waits for good.
// Within it, workers that wait for one another form cycles; a semaphore no
// stage of the protocol gives back, though the standard protocol does,
// names the operation left out.

#include <vector>

#include "inspect/stall_analysis.h"
#include "port/env.h"
#include "protocol.h"

namespace varnel::inspect {

struct ProtocolStall {
  // Cycles that run through a lock.
  std::vector<DeadlockCycle> deadlocks;
  std::vector<MissingSignal> missingSignals;
  // Stages with a worker that waits for good, in pipeline order.
  std::vector<StageId> stuck;
};

ProtocolStall FindProtocolStall(const port::Snapshot& s,
                                const Protocol& protocol);

}  // namespace varnel::inspect
