#pragma once

// A point where a worker may be held so that the workers of a run move in
// an order given beforehand (a schedule the checker found, replayed on the
// simulated clock). The workers call it; nothing holds them when a run has
// none.
//
// A worker arrives before each wait for a semaphore or a lock, before the
// end of each transfer, and once before its first operation; Arrive
// returns when it may go on.

#include <vector>

#include "pipeline_state.h"

namespace varnel {

// One move of a schedule: that worker goes on to its next stopping point.
struct ScheduledMove {
  StageId stage = StageId::Put;
  int slot = 0;  // 0-based: "Move1 #2" is slot 1
  bool operator==(const ScheduledMove&) const = default;
};

class MoveGate {
 public:
  virtual ~MoveGate() = default;
  // Called by Start before it creates the workers, on the window thread.
  virtual void Prepare(port::Env& env,
                       const std::array<int, kStageCount>& threads) = 0;
  virtual void Arrive(port::Env& env, StageId stage, int slot) = 0;
  // Arrives unless the worker has arrived before.
  virtual void ArriveIfFirst(port::Env& env, StageId stage, int slot) = 0;
  // The order the workers are held to.
  virtual const std::vector<ScheduledMove>& schedule() const = 0;
  // Every move of the schedule carried out: nobody is held any more.
  virtual bool Done() const = 0;
};

}  // namespace varnel
