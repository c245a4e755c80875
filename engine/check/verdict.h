#pragma once

// What a check of every schedule found, as data: the problem (if any),
// the workers and objects it involves, the schedule that leads to it and
// how far the search went. Its wording is rendered apart (verdict_text.h).

#include <cstdint>
#include <string>
#include <vector>

#include "check/machine.h"
#include "pipeline_state.h"

namespace varnel::check {

enum class ProblemKind : std::uint8_t {
  kNone,
  kDeadlock,        // no worker can ever move again
  kLockCycle,       // workers wait for each other's locks (others may run)
  kRace,            // two transfers on one buffer overlap
  kRefusedRelease,  // a V beyond the maximum or an unlock by a non-owner
};

// A worker by stage and 0-based slot ("Move1 #2" is {Move1, 1}).
struct WorkerRef {
  StageId stage = StageId::Put;
  int slot = 0;
  bool operator==(const WorkerRef&) const = default;
};

enum class ObjectKind : std::uint8_t { kEmptySlots, kFullSlots, kLock };
struct ObjectRef {
  BufferId buffer = BufferId::Buffer1;
  ObjectKind kind = ObjectKind::kLock;
  bool operator==(const ObjectRef&) const = default;
};

// What one worker does in the problem state: the operation it stands at
// (an index into its stage's protocol), whether it can do it, and what it
// waits for and who holds that, where it waits.
struct WorkerPosition {
  WorkerRef worker;
  int operation = 0;
  bool blocked = false;
  bool inTransfer = false;
  std::vector<ObjectRef> owns;  // locks it owns
  bool waits = false;
  ObjectRef waitsFor;
  bool waitsForOwnedLock = false;
  WorkerRef lockOwner;  // when it waits for a lock another worker owns
  bool operator==(const WorkerPosition&) const = default;
};

struct Problem {
  ProblemKind kind = ProblemKind::kNone;
  // kDeadlock: every worker; kLockCycle: the workers of the circle in order
  // (each waits for a lock the next owns); kRace: the two workers;
  // kRefusedRelease: the releasing worker.
  std::vector<WorkerRef> workers;
  // kLockCycle: the locks of the circle; kRace: the buffer (as its lock);
  // kRefusedRelease: the object refused.
  std::vector<ObjectRef> objects;
  // kRefusedRelease: true for an unlock by a worker that does not own the
  // lock, false for a V beyond the maximum.
  bool notOwner = false;
  bool operator==(const Problem&) const = default;
};

// One move of the schedule: that worker carried through its next steps.
struct ScheduleMove {
  WorkerRef worker;
  bool operator==(const ScheduleMove&) const = default;
};

enum class SearchKind : std::uint8_t {
  kExhaustive,  // breadth-first over every reachable state
  kRandom,      // random walks and probabilistic priority schedules
};

// Why a search is not exhaustive.
enum class Limit : std::uint8_t {
  kNone,
  kTime,       // the time bound ran out
  kMemory,     // the state bound was reached
  kLockDepth,  // a lock was taken beyond kMaxLockDepth times
  kCancelled,  // the user stopped it
};

struct Verdict {
  Problem problem;
  // Exhaustive means every reachable state was seen: with no problem, the
  // protocol cannot go wrong in this configuration.
  bool exhaustive = false;
  SearchKind search = SearchKind::kExhaustive;
  Limit limit = Limit::kNone;
  std::uint64_t states = 0;       // distinct states stored (exhaustive)
  std::uint64_t transitions = 0;  // moves tried
  std::uint64_t schedulesTried = 0;  // random search
  std::uint64_t seed = 0;            // random search
  double seconds = 0;
  std::vector<ScheduleMove> schedule;  // from the start to the problem
  Machine final;                       // the problem state
  std::vector<WorkerPosition> positions;  // of every worker in `final`
};

// Where every worker of `m` stands, in the terms of Verdict::positions.
std::vector<WorkerPosition> PositionsOf(const Model& model, const Machine& m);
WorkerRef RefOf(const Model& model, int worker);
int WorkerIndex(const Model& model, const WorkerRef& ref);

}  // namespace varnel::check
