#pragma once

// Why a run does not go on, worked out from a snapshot alone: which stages
// have no threads, which buffers can hold nothing, and from there who could
// ever give back the free or filled place each waiting thread needs. No
// timeout is involved; a stall is named as soon as the snapshot shows it
// must come. Under a changed protocol it also finds the workers that wait
// for each other for good (a cycle of waits), the give-backs the protocol
// leaves out, and the give-backs the layer refused. The result is facts,
// not words: stall_wording.h says them.

#include <string>
#include <vector>

#include "pipeline_state.h"
#include "port/env.h"
#include "protocol.h"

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

// A synchronisation object of the pipeline, by what it is: a buffer's free
// places, filled places or lock.
struct StallObject {
  BufferId buffer = BufferId::Buffer1;
  port::ObjectKind kind = port::ObjectKind::kBufferLock;
  port::ObjectId id = port::kNoObject;  // the layer's object, for marking it
  bool operator==(const StallObject&) const = default;
};

// Workers in a cycle of waits that hold the same locks and wait for the
// same object.
struct CycleParty {
  std::vector<std::string> workers;  // "Move1 #1", in pipeline order
  // Locks they own that another worker of the cycle waits for.
  std::vector<StallObject> holds;
  StallObject waitsFor;
  bool operator==(const CycleParty&) const = default;
};

// Workers that wait for each other for good: each waits for a lock another
// one owns, or for a unit that only others of the cycle could give back.
struct DeadlockCycle {
  // Those holding something first, then in pipeline order.
  std::vector<CycleParty> parties;
  bool operator==(const DeadlockCycle&) const = default;
};

// A semaphore some workers wait for for good because the stages that give
// it back in the standard protocol do not in the protocol in force.
struct MissingSignal {
  std::vector<StageId> stages;  // whose protocol lacks the V
  SemaphoreRef semaphore{BufferId::Buffer1, SlotKind::kEmptySlots};
  std::vector<StageId> waiting;  // whose workers wait for it for good
  bool operator==(const MissingSignal&) const = default;
};

// A give-back the layer refused: a V beyond the semaphore's maximum, or an
// unlock of a lock the worker does not own.
struct RefusedRelease {
  std::string worker;  // "Get #1"
  StallObject object;
  int maximum = 0;  // a semaphore's maximum
  int times = 1;    // how often that worker's give-back of it was refused
  bool operator==(const RefusedRelease&) const = default;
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

  // Only under a changed protocol: cycles of waits, give-backs left out,
  // give-backs refused.
  std::vector<DeadlockCycle> deadlocks;
  std::vector<MissingSignal> missingSignals;
  std::vector<RefusedRelease> refused;

  // Something to explain beyond the run state (refusals aside).
  bool HasStall() const { return !chain.empty() || !cutOff.empty(); }
  bool HasProtocolStall() const {
    return !deadlocks.empty() || !missingSignals.empty();
  }
};

// The analysis of `s` under the standard protocol.
StallAnalysis AnalyzeStall(const port::Snapshot& s);
// The analysis of `s` under `protocol`, with the give-backs the run saw
// refused. With the standard protocol it is AnalyzeStall(s).
StallAnalysis AnalyzeStall(const port::Snapshot& s, const Protocol& protocol,
                           std::vector<RefusedRelease> refused = {});

}  // namespace varnel::inspect
