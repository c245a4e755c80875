#pragma once

// Why a run does not go on, worked out from a snapshot alone: which stages
// have no threads, which buffers can hold nothing, and from there who could
// ever give back the free or filled place each waiting thread needs. No
// timeout is involved; a stall is named as soon as the snapshot shows it
// must come. The result is facts, not words: stall_wording.h says them.

#include <vector>

#include "pipeline_state.h"
#include "port/env.h"

namespace varnel::inspect {

// One step of the chain of consequences: a buffer closed for good, or
// buffers that fill (empty) at the same step with the stages that then
// wait on them.
struct StallClause {
  enum class Kind {
    // The buffer's free-places semaphore has maximum 0: it never holds an
    // item.
    kZeroCapacity,
    // Every place is kept by threads of a consumer that took an item's unit
    // and then waits for good for a free place downstream; nobody else
    // ever gets a free or a filled place of it again.
    kHeld,
    kFill,   // the buffers fill and nobody empties them again
    kDrain,  // the buffers empty and nobody fills them again
  };
  Kind kind = Kind::kFill;
  // How many steps lie between the causes and this one; 1 for a direct
  // consequence of a cause.
  int step = 1;
  // Already so for good, not still to come.
  bool present = false;
  std::vector<BufferId> buffers;  // a single one for kZeroCapacity, kHeld
  // kFill: the producers that wait for a free place; kDrain: the consumers
  // that wait for an item.
  std::vector<StageId> waiting;
  // kZeroCapacity, kHeld: who waits for good for a free place of the
  // buffer, who for an item, and (kHeld) whose threads keep the places.
  std::vector<StageId> noSpace, noData, holders;

  bool operator==(const StallClause&) const = default;
};

struct StallAnalysis {
  // No worker of a run is alive (before Start, after End).
  bool noRun = false;
  // Every live worker is held by 暂停.
  bool paused = false;
  // Some live worker cannot go on: the run is paused or some stage is stuck.
  bool stalled = false;
  // Workers of the run alive now.
  int liveWorkers = 0;
  // Stages with threads that will wait for good whatever the others do,
  // in pipeline order.
  std::vector<StageId> stuck;

  // The causes: stages without threads and buffers of capacity 0, in
  // pipeline order; only named when something is stuck.
  std::vector<StageId> noThreads;
  std::vector<BufferId> zeroCapacity;
  // The consequences, in the order they happen: step by step from the
  // causes, what is already so before what is still to come.
  std::vector<StallClause> chain;
  // Stages cut off on both sides: whether they end up waiting for an item
  // or for a place depends on how many items are left.
  std::vector<StageId> cutOff;

  // Something to explain beyond the run state.
  bool HasStall() const { return !chain.empty() || !cutOff.empty(); }
};

StallAnalysis AnalyzeStall(const port::Snapshot& s);

}  // namespace varnel::inspect
