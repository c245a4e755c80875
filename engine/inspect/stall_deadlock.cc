/*
 * Finds the workers in a snapshot that can never go on under a given protocol, and says why. Each
 * blocked worker becomes a node that points at the workers able to release it. Starting from the
 * assumption that all of them are stuck, the constructor and a fixpoint strike out everyone with a
 * releaser that can still move. The remaining nodes yield three results: the stuck stages, the
 * give-backs that the standard protocol has and this one lacks, and the wait cycles that pass
 * through a lock.
 */
#include "inspect/stall_deadlock.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "stage_route.h"

namespace varnel::inspect {

namespace {

using port::ObjectKind;
using port::WorkerId;
using port::WorkerInfo;

bool Live(const WorkerInfo& w) {
  return !w.stopped && w.block != port::Block::kExited;
}

// Gives nothing for a lock or for an object that belongs to no buffer, so a worker waiting on such
// an object as a semaphore is left out of the graph.
std::optional<SemaphoreRef> RefOf(const port::ObjectTag& tag) {
  const auto b = BufferOfObject(tag);
  if (!b) return std::nullopt;
  if (tag.kind == ObjectKind::kFreePlaces)
    return SemaphoreRef{*b, SlotKind::kEmptySlots};
  if (tag.kind == ObjectKind::kFilledPlaces)
    return SemaphoreRef{*b, SlotKind::kFullSlots};
  return std::nullopt;
}

// Looks at the stage's whole operation list, not at how far a worker has got in it. A V anywhere
// in the list makes every live worker of that stage a possible releaser.
bool Signals(const StageProtocol& p, const SemaphoreRef& s) {
  const OperationKind v = s.slotKind == SlotKind::kEmptySlots
                              ? OperationKind::kSignalFree
                              : OperationKind::kSignalFilled;
  return std::any_of(p.operations.begin(), p.operations.end(),
                     [&](const Operation& op) {
                       return op.kind == v && op.buffer == s.buffer;
                     });
}

// One worker of the run that waits for something nobody has handed it yet.
struct Waiter {
  const WorkerInfo* info = nullptr;
  StageId stage = StageId::Put;
  StallObject waitsFor;
  bool onLock = false;
  std::vector<int> next;  // who could let it go on: indexes into waiters
  std::vector<WorkerId> releasers;  // the same, by id (live workers)
};

class WaitGraph {
 public:
  WaitGraph(const port::Snapshot& s, const Protocol& protocol);
  ProtocolStall Find() const;

 private:
  // Shrinks the waiters to those that wait for good.
  void Close();
  std::vector<std::vector<int>> Cycles() const;
  DeadlockCycle Describe(const std::vector<int>& members) const;

  // Held by reference, and each waiter's info points into the snapshot's workers, so the graph
  // must not outlive either argument.
  const port::Snapshot& s_;
  const Protocol& protocol_;
  std::vector<Waiter> waiters_;
  // Runs parallel to waiters_: true while no way out has been found for the waiter at that index.
  std::vector<bool> stuck_;
};

WaitGraph::WaitGraph(const port::Snapshot& s, const Protocol& protocol)
    : s_(s), protocol_(protocol) {
  std::vector<const WorkerInfo*> live;
  for (const WorkerInfo& w : s.workers)
    if (Live(w) && StageOfWorker(w)) live.push_back(&w);
  for (const WorkerInfo* w : live) {
    Waiter x;
    x.info = w;
    x.stage = *StageOfWorker(*w);
    if (w->block == port::Block::kMutex) {
      const port::LockInfo* l = s.FindLock(w->waitingOn);
      const auto b = l ? BufferOfObject(l->tag) : std::nullopt;
      // A lock that has no owner, is owned by the waiter itself or is already handed over does not
      // count as a wait. The worker stays out of waiters_, and so counts as able to go on for
      // those who depend on it.
      if (!b || l->owner == port::kNoWorker || l->owner == w->id ||
          l->handedOver)
        continue;
      x.onLock = true;
      x.waitsFor = {*b, ObjectKind::kBufferLock, l->id};
      x.releasers = {l->owner};
    } else if (w->block == port::Block::kSemaphore) {
      const port::SemaphoreInfo* sem = s.FindSemaphore(w->waitingOn);
      const auto ref = sem ? RefOf(sem->tag) : std::nullopt;
      // With a unit still there to take, the worker is not held up by anyone.
      if (!ref || sem->count > 0) continue;
      x.waitsFor = {ref->buffer, sem->tag.kind, sem->id};
      // The waiter itself can be among these when its own stage signals the semaphore it waits
      // for; that later gives an edge from the node to itself.
      for (const WorkerInfo* r : live)
        if (Signals(protocol.stage(*StageOfWorker(*r)), *ref))
          x.releasers.push_back(r->id);
    } else {
      continue;
    }
    waiters_.push_back(std::move(x));
  }
  // Built only once waiters_ is complete, because a releaser may come later in the snapshot than
  // the worker it would release.
  std::map<WorkerId, int> index;
  for (int i = 0; i < static_cast<int>(waiters_.size()); ++i)
    index[waiters_[i].info->id] = i;
  // A waiter with no releasers at all keeps this true: nobody is left to give back what it needs.
  stuck_.assign(waiters_.size(), true);
  for (int i = 0; i < static_cast<int>(waiters_.size()); ++i) {
    for (WorkerId r : waiters_[i].releasers) {
      const auto it = index.find(r);
      // A releaser that is not waiting may still let it go on.
      if (it == index.end()) {
        stuck_[i] = false;
        continue;
      }
      waiters_[i].next.push_back(it->second);
    }
  }
  Close();
}

// One releaser that can go on is enough to free a waiter, and freeing it may free others, hence
// the repeated passes. If A waits for B's lock and B for a unit from a running C, the constructor
// clears B and the first pass here clears A.
void WaitGraph::Close() {
  for (bool changed = true; changed;) {
    changed = false;
    for (std::size_t i = 0; i < waiters_.size(); ++i) {
      if (!stuck_[i]) continue;
      for (int j : waiters_[i].next) {
        if (stuck_[j]) continue;
        stuck_[i] = false;
        changed = true;
        break;
      }
    }
  }
}

// The strongly connected parts of the stuck waiters with a cycle in them
// (Tarjan), each in waiter order.
std::vector<std::vector<int>> WaitGraph::Cycles() const {
  const int n = static_cast<int>(waiters_.size());
  // An order of -1 means not visited yet; low is the earliest visit number reachable through nodes
  // still on the stack.
  std::vector<int> order(n, -1), low(n, 0), stack;
  std::vector<bool> onStack(n, false);
  std::vector<std::vector<int>> out;
  int counter = 0;
  std::function<void(int)> visit = [&](int v) {
    order[v] = low[v] = counter++;
    stack.push_back(v);
    onStack[v] = true;
    for (int w : waiters_[v].next) {
      if (!stuck_[w]) continue;
      if (order[w] < 0) {
        visit(w);
        low[v] = std::min(low[v], low[w]);
      } else if (onStack[w]) {
        low[v] = std::min(low[v], order[w]);
      }
    }
    // Only the first visited node of a part gets past here. With 0 waiting for 1 and 1 for 0,
    // low[1] becomes 0 while order[1] is 1, so 1 stays on the stack until 0 pops both.
    if (low[v] != order[v]) return;
    std::vector<int> part;
    for (int w = -1; w != v;) {
      w = stack.back();
      stack.pop_back();
      onStack[w] = false;
      part.push_back(w);
    }
    const auto& next = waiters_[v].next;
    // A single node is a cycle only if it waits for itself; otherwise it is merely stuck behind
    // others or has no releaser.
    const bool loop =
        part.size() > 1 || std::find(next.begin(), next.end(), v) != next.end();
    if (!loop) return;
    std::sort(part.begin(), part.end());
    out.push_back(std::move(part));
  };
  for (int v = 0; v < n; ++v)
    if (stuck_[v] && order[v] < 0) visit(v);
  // The parts share no waiter, so this orders them by their lowest index, whichever node the
  // search began from.
  std::sort(out.begin(), out.end());
  return out;
}

DeadlockCycle WaitGraph::Describe(const std::vector<int>& members) const {
  std::set<port::ObjectId> awaited;
  for (int m : members) awaited.insert(waiters_[m].waitsFor.id);
  std::vector<int> sorted = members;
  std::stable_sort(sorted.begin(), sorted.end(), [&](int a, int b) {
    return std::pair(waiters_[a].stage, waiters_[a].info->tag.slot) <
           std::pair(waiters_[b].stage, waiters_[b].info->tag.slot);
  });
  // Workers holding the same locks of the cycle and waiting for the same
  // object share a party, whatever their stage.
  DeadlockCycle out;
  for (int m : sorted) {
    const Waiter& w = waiters_[m];
    CycleParty p;
    for (const port::Holding& h : w.info->holds) {
      const port::LockInfo* l = s_.FindLock(h.object);
      // Drops held semaphore units, locks nobody in the cycle waits for, and holdings whose lock
      // names another owner.
      if (l == nullptr || !awaited.count(l->id) || l->owner != w.info->id)
        continue;
      if (const auto b = BufferOfObject(l->tag))
        p.holds.push_back({*b, ObjectKind::kBufferLock, l->id});
    }
    p.waitsFor = w.waitsFor;
    auto same = std::find_if(
        out.parties.begin(), out.parties.end(), [&](const CycleParty& q) {
          return q.holds == p.holds && q.waitsFor == p.waitsFor;
        });
    if (same == out.parties.end()) {
      out.parties.push_back(std::move(p));
      // The push may have moved the storage, so the iterator is taken afresh.
      same = out.parties.end() - 1;
    }
    same->workers.push_back(w.info->name);
  }
  // Those holding what others wait for first: the cycle reads from them.
  std::stable_sort(out.parties.begin(), out.parties.end(),
                   [](const CycleParty& a, const CycleParty& b) {
                     return !a.holds.empty() && b.holds.empty();
                   });
  return out;
}

ProtocolStall WaitGraph::Find() const {
  ProtocolStall out;
  std::set<StageId> stuckStages;
  // Covers every stuck waiter, including those outside any cycle; the set removes repeats and
  // gives stage order.
  for (std::size_t i = 0; i < waiters_.size(); ++i)
    if (stuck_[i]) stuckStages.insert(waiters_[i].stage);
  out.stuck.assign(stuckStages.begin(), stuckStages.end());

  // Semaphores waited for for good whose standard give-backs are left out.
  std::map<std::pair<int, int>, MissingSignal> missing;
  for (std::size_t i = 0; i < waiters_.size(); ++i) {
    const Waiter& w = waiters_[i];
    if (!stuck_[i] || w.onLock) continue;
    const SemaphoreRef ref{w.waitsFor.buffer,
                           w.waitsFor.kind == ObjectKind::kFreePlaces
                               ? SlotKind::kEmptySlots
                               : SlotKind::kFullSlots};
    // Depends only on the semaphore and the protocol, so several waiters on one semaphore compute
    // the same list and overwriting m.stages changes nothing. Stages count here whether or not
    // they have live workers.
    std::vector<StageId> lacking;
    for (StageId st : kAllStages)
      if (Signals(StandardStageProtocol(st), ref) &&
          !Signals(protocol_.stage(st), ref))
        lacking.push_back(st);
    // Every standard give-back is in place, so this wait has another cause and is not reported as
    // a missing signal.
    if (lacking.empty()) continue;
    MissingSignal& m =
        missing[{static_cast<int>(ref.buffer), static_cast<int>(ref.slotKind)}];
    m.stages = lacking;
    m.semaphore = ref;
    if (std::find(m.waiting.begin(), m.waiting.end(), w.stage) ==
        m.waiting.end())
      m.waiting.push_back(w.stage);
  }
  for (auto& [key, m] : missing) {
    std::sort(m.waiting.begin(), m.waiting.end());
    out.missingSignals.push_back(std::move(m));
  }

  // A cycle of semaphore waits alone is what a missing give-back, a
  // capacity of 0 or a wrong initial value leads to; those are said as
  // such. A cycle through a lock is a deadlock of its own.
  for (const std::vector<int>& members : Cycles()) {
    const bool throughLock =
        std::any_of(members.begin(), members.end(),
                    [&](int m) { return waiters_[m].onLock; });
    if (throughLock) out.deadlocks.push_back(Describe(members));
  }
  return out;
}

}  // namespace

ProtocolStall FindProtocolStall(const port::Snapshot& s,
                                const Protocol& protocol) {
  return WaitGraph(s, protocol).Find();
}

}  // namespace varnel::inspect
