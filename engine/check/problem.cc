/*
 * Decides whether a machine state shows a problem, and describes the first one that applies. A
 * refused release is tested first, then a race with the worker that just moved, then deadlock,
 * then a circle of lock waits. The answer is built from the model and the machine alone, so a
 * search can call this after each move.
 */
#include <algorithm>

#include "check/search.h"

namespace varnel::check {

namespace {

// Undoes SemaphoreIndex: 5 gives the buffer with index 2 and, being odd, its full slots.
ObjectRef SemaphoreRefOf(int semaphore) {
  return {static_cast<BufferId>(semaphore / 2),
          semaphore % 2 ? ObjectKind::kFullSlots : ObjectKind::kEmptySlots};
}

ObjectRef LockRefOf(int buffer) {
  return {static_cast<BufferId>(buffer), ObjectKind::kLock};
}

}  // namespace

Problem ProblemIn(const Model& model, const Machine& m, int moved,
                  Outcome outcome, const ProblemSet& look) {
  Problem p;
  if (outcome == Outcome::kRefusedSignal || outcome == Outcome::kRefusedUnlock) {
    // The refused step is read back from the machine, so the worker must still stand at it after
    // the refusal.
    const Step& step = StepAt(model, m, moved);
    p.kind = ProblemKind::kRefusedRelease;
    p.workers = {RefOf(model, moved)};
    p.notOwner = outcome == Outcome::kRefusedUnlock;
    p.objects = {p.notOwner ? LockRefOf(step.object)
                            : SemaphoreRefOf(step.object)};
    return p;
  }
  // The initial state has no moved worker (-1), so it is not tested for a race.
  if (moved >= 0 && look.race) {
    int buffer = 0;
    const int other = OverlappingTransfer(model, m, moved, &buffer);
    if (other >= 0) {
      p.kind = ProblemKind::kRace;
      // Ordered by number, so a pair reads the same whichever of the two moved last.
      p.workers = {RefOf(model, std::min(other, moved)),
                   RefOf(model, std::max(other, moved))};
      p.objects = {LockRefOf(buffer)};
      return p;
    }
  }
  const bool all = look.deadlock && AllBlocked(model, m);
  // A deadlock needs the circle too, even when circles are not looked for, because its workers and
  // locks lead the report. It may be empty, as when all wait for semaphores.
  const std::vector<int> cycle =
      look.lockCycle || all ? LockCycle(model, m) : std::vector<int>{};
  if (!all && cycle.empty()) return p;
  p.kind = all ? ProblemKind::kDeadlock : ProblemKind::kLockCycle;
  // Pushed in pairs, so objects[i] is the lock workers[i] waits for; ProblemDescription counts on
  // this.
  for (int w : cycle) {
    p.workers.push_back(RefOf(model, w));
    p.objects.push_back(LockRefOf(StepAt(model, m, w).object));
  }
  if (all) {
    // What they wait for, each object once, after the circle's locks.
    for (int w = 0; w < static_cast<int>(m.workers.size()); ++w) {
      const Step& step = StepAt(model, m, w);
      // With all workers blocked, a step that is not a lock is taken to be a wait.
      const ObjectRef o = step.kind == StepKind::kLock
                              ? LockRefOf(step.object)
                              : SemaphoreRefOf(step.object);
      if (std::find(p.objects.begin(), p.objects.end(), o) == p.objects.end())
        p.objects.push_back(o);
    }
    // Every worker, the circle's (if any) first.
    for (int w = 0; w < static_cast<int>(m.workers.size()); ++w) {
      const WorkerRef r = RefOf(model, w);
      bool listed = false;
      for (const WorkerRef& c : p.workers) listed = listed || c == r;
      if (!listed) p.workers.push_back(r);
    }
  }
  return p;
}

}  // namespace varnel::check
