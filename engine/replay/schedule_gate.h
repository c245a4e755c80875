#pragma once

// Makes the workers of a run on the simulated clock move in a given order:
// a schedule the checker found, so the student watches the deadlock, the
// race or the refused release happen in the window they know.
//
// A worker stops at the points the checker stops it: before each wait for
// a semaphore or a lock, before the end of a transfer, and once before its
// first operation. There it waits, on a semaphore of its own, until the
// schedule says it moves next; its move then runs to its next stopping
// point, pauses and holds included, while every other worker waits at its
// own. The time a worker waits beyond what it would anyway is a delay a
// loaded machine could give it too; each one is kept (Delays()). When the
// schedule is done every gate opens for good and the run goes on by
// itself.
//
// Requires: the workers' slots and counts of the schedule's run; Prepare
// before the workers start. Arrive is called by workers only.

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "move_gate.h"
#include "pipeline_state.h"
#include "port/env.h"

namespace varnel::replay {

using varnel::ScheduledMove;

struct GateDelay {
  ScheduledMove worker;
  std::int64_t ms = 0;       // how long it was held
  std::int64_t sinceMs = 0;  // from when
  std::size_t move = 0;      // the move of the schedule that let it go
};

class ScheduleGate final : public MoveGate {
 public:
  explicit ScheduleGate(std::vector<ScheduledMove> schedule);

  // Creates each worker's gate, closed.
  void Prepare(port::Env& env,
               const std::array<int, kStageCount>& threads) override;

  // Called by worker (stage, slot) at each of its stopping points; returns
  // when it may go on.
  void Arrive(port::Env& env, StageId stage, int slot) override;
  void ArriveIfFirst(port::Env& env, StageId stage, int slot) override;

  // Moves of the schedule carried out so far; all of them once Done.
  std::size_t MovesDone() const;
  bool Done() const override;
  const std::vector<ScheduledMove>& schedule() const override {
    return schedule_;
  }
  std::vector<GateDelay> Delays() const;

 private:
  int Index(StageId stage, int slot) const;

  const std::vector<ScheduledMove> schedule_;
  std::array<int, kStageCount + 1> first_{};  // first worker of each stage
  std::vector<std::shared_ptr<port::Semaphore>> gates_;

  mutable std::mutex mu_;  // guards what follows; never held across a wait
  std::size_t done_ = 0;
  std::vector<bool> started_;        // arrived at least once
  std::vector<bool> waiting_;        // at its gate now
  std::vector<std::int64_t> since_;  // when it arrived there
  std::vector<GateDelay> delays_;
};

}  // namespace varnel::replay
