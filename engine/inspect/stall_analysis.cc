#include "inspect/stall_analysis.h"

#include <algorithm>
#include <array>
#include <vector>

#include "inspect/stall_deadlock.h"
#include "stage_route.h"

namespace varnel::inspect {

namespace {

using port::ObjectKind;
using port::SemaphoreInfo;
using port::WorkerInfo;

int Index(StageId s) {
  return static_cast<int>(s);
}
int Index(BufferId b) {
  return static_cast<int>(b);
}

// Why a buffer can never pass another item on.
enum class Closure {
  kOpen,
  kZeroCapacity,  // its free-places semaphore has maximum 0
  // Every place is kept by threads of a consumer that took an item's unit
  // and then waits for good for a free place downstream; nobody else ever
  // gets a free or a filled place of it again.
  kHeld,
};

// Where the threads of a stage end up.
enum class Fate {
  kNoThreads,
  kGoesOn,
  kNeverSpace,  // its destination is closed
  kNeverData,   // its source is closed
  kFill,        // its destination fills and nobody empties it again
  kDrain,       // its source empties and nobody fills it again
  kEither,      // both ends are cut off: it stops at data or at a place
};

bool Live(const WorkerInfo& w) {
  return !w.stopped && w.block != port::Block::kExited;
}

bool Suspended(const WorkerInfo& w) {
  return w.suspended || w.block == port::Block::kSuspended;
}

bool Holds(const WorkerInfo& w, const SemaphoreInfo* s) {
  if (s == nullptr) return false;
  return std::any_of(w.holds.begin(), w.holds.end(), [&](const auto& h) {
    return h.object == s->id && h.units > 0;
  });
}

// The pipeline as the snapshot shows it, and what follows from it.
class StallModel {
 public:
  explicit StallModel(const port::Snapshot& s);

  int LiveWorkers() const;
  bool AllSuspended() const;
  // Works out closures and fates; the text needs both.
  void Solve();
  std::vector<StageId> Stuck() const;
  // Causes, chain and cut-off stages; nothing when no stage with threads
  // is stuck.
  void Explain(StallAnalysis& out) const;

 private:
  int Threads(StageId s) const {
    return static_cast<int>(live_[Index(s)].size());
  }
  Closure ClosureOf(BufferId b) const { return closure_[Index(b)]; }
  bool Open(BufferId b) const { return ClosureOf(b) == Closure::kOpen; }
  bool IsHolder(BufferId b, StageId s) const {
    return ((holders_[Index(b)] >> Index(s)) & 1u) != 0;
  }
  bool AnyHolds(StageId s, const SemaphoreInfo* sem) const;

  // The greatest fixpoint of: a buffer keeps being emptied while it has
  // data if some consumer with threads is not blocked downstream, and keeps
  // being filled while it has room if some producer with threads is not
  // starved upstream.
  void Propagate();
  // Closes one buffer whose places all end up kept by blocked consumers;
  // false when there is none.
  bool CloseHeldBuffer();
  Fate FateOf(StageId s) const;

  // How many steps of the chain lie between a cause and each consequence.
  int ClosureDepth(BufferId b) const;
  int FillDepth(BufferId b) const;
  int DrainDepth(BufferId b) const;
  int StageDepth(StageId s) const;

  // Facts of this moment: the buffer has no free (filled) place, nothing
  // is on its way in (out), and no thread will ever give one back.
  bool FullNow(BufferId b) const;
  bool EmptyNow(BufferId b) const;
  // Every place of a held buffer is already kept by its stuck holders.
  bool HeldNow(BufferId b) const;
  // The buffer passes no item on from now on.
  bool ClosedNow(BufferId b) const;

  std::array<std::vector<const WorkerInfo*>, kStageCount> live_;
  std::array<const SemaphoreInfo*, kBufferCount> free_{};
  std::array<const SemaphoreInfo*, kBufferCount> filled_{};
  std::array<Closure, kBufferCount> closure_{};
  std::array<unsigned, kBufferCount> holders_{};  // bit per StageId
  std::array<bool, kBufferCount> drains_{};
  std::array<bool, kBufferCount> supplied_{};
  std::array<bool, kStageCount> blocked_{};
  std::array<bool, kStageCount> starved_{};
  std::array<Fate, kStageCount> fate_{};
};

StallModel::StallModel(const port::Snapshot& s) {
  for (const WorkerInfo& w : s.workers) {
    if (!Live(w)) continue;
    if (const auto stage = StageOfWorker(w)) live_[Index(*stage)].push_back(&w);
  }
  // Objects of an earlier Start may still be alive; the run uses the
  // newest.
  for (const SemaphoreInfo& sem : s.semaphores) {
    const auto b = BufferOfObject(sem.tag);
    if (!b) continue;
    const SemaphoreInfo** slot = nullptr;
    if (sem.tag.kind == ObjectKind::kFreePlaces) slot = &free_[Index(*b)];
    if (sem.tag.kind == ObjectKind::kFilledPlaces) slot = &filled_[Index(*b)];
    if (slot != nullptr && (*slot == nullptr || (*slot)->id < sem.id))
      *slot = &sem;
  }
  for (BufferId b : kAllBuffers) {
    const SemaphoreInfo* f = free_[Index(b)];
    closure_[Index(b)] = f != nullptr && f->maximum == 0
                             ? Closure::kZeroCapacity
                             : Closure::kOpen;
  }
}

int StallModel::LiveWorkers() const {
  int n = 0;
  for (const auto& ws : live_) n += static_cast<int>(ws.size());
  return n;
}

bool StallModel::AllSuspended() const {
  for (const auto& ws : live_)
    for (const WorkerInfo* w : ws)
      if (!Suspended(*w)) return false;
  return LiveWorkers() > 0;
}

bool StallModel::AnyHolds(StageId s, const SemaphoreInfo* sem) const {
  for (const WorkerInfo* w : live_[Index(s)])
    if (Holds(*w, sem)) return true;
  return false;
}

void StallModel::Propagate() {
  drains_.fill(true);
  supplied_.fill(true);
  blocked_.fill(false);
  starved_.fill(false);
  // Starting from "everything flows" and only ever taking flow away, this
  // settles within a few rounds on a pipeline without cycles.
  for (bool changed = true; changed;) {
    changed = false;
    for (StageId s : kAllStages) {
      const StageRoute& r = RouteOf(s);
      const bool blocked = r.destination && (!Open(*r.destination) ||
                                             !drains_[Index(*r.destination)]);
      const bool starved =
          r.source && (!Open(*r.source) || !supplied_[Index(*r.source)]);
      changed |= blocked != blocked_[Index(s)] || starved != starved_[Index(s)];
      blocked_[Index(s)] = blocked;
      starved_[Index(s)] = starved;
    }
    for (BufferId b : kAllBuffers) {
      bool drains = false;
      bool supplied = false;
      if (Open(b)) {
        for (StageId s : kAllStages) {
          if (Threads(s) == 0) continue;
          const StageRoute& r = RouteOf(s);
          if (r.source == b && !blocked_[Index(s)]) drains = true;
          if (r.destination == b && !starved_[Index(s)]) supplied = true;
        }
      }
      changed |= drains != drains_[Index(b)] || supplied != supplied_[Index(b)];
      drains_[Index(b)] = drains;
      supplied_[Index(b)] = supplied;
    }
  }
}

bool StallModel::CloseHeldBuffer() {
  for (BufferId b : kAllBuffers) {
    const SemaphoreInfo* f = free_[Index(b)];
    if (!Open(b) || f == nullptr || !supplied_[Index(b)] || !drains_[Index(b)])
      continue;
    // Items keep coming and going, so every thread of a blocked consumer
    // is served a filled unit in its turn and keeps it: the buffer loses
    // one place for each of them.
    int kept = 0;
    unsigned holders = 0;
    for (StageId s : kAllStages) {
      if (RouteOf(s).source != b || Threads(s) == 0 || !blocked_[Index(s)])
        continue;
      kept += Threads(s);
      holders |= 1u << Index(s);
    }
    if (holders != 0 && kept >= f->maximum) {
      closure_[Index(b)] = Closure::kHeld;
      holders_[Index(b)] = holders;
      return true;
    }
  }
  return false;
}

void StallModel::Solve() {
  do {
    Propagate();
  } while (CloseHeldBuffer());
  for (StageId s : kAllStages) fate_[Index(s)] = FateOf(s);
}

Fate StallModel::FateOf(StageId s) const {
  if (Threads(s) == 0) return Fate::kNoThreads;
  const StageRoute& r = RouteOf(s);
  // A holder sits on its source's places waiting for its destination.
  if (r.source && IsHolder(*r.source, s))
    return Open(*r.destination) ? Fate::kFill : Fate::kNeverSpace;
  // A mover waits for data before it waits for a place.
  if (r.source && !Open(*r.source)) return Fate::kNeverData;
  if (r.destination && !Open(*r.destination)) return Fate::kNeverSpace;
  const bool blocked = blocked_[Index(s)];
  const bool starved = starved_[Index(s)];
  if (blocked && starved) {
    // Where it stops depends on how many items are left, unless its source
    // is already dry and none of its threads carries an item, or its
    // destination is full for good and every thread carries one.
    const SemaphoreInfo* carried = filled_[Index(*r.source)];
    if (EmptyNow(*r.source) && !AnyHolds(s, carried)) return Fate::kDrain;
    if (FullNow(*r.destination) &&
        std::all_of(live_[Index(s)].begin(), live_[Index(s)].end(),
                    [&](const WorkerInfo* w) { return Holds(*w, carried); }))
      return Fate::kFill;
    return Fate::kEither;
  }
  if (blocked) return Fate::kFill;
  if (starved) return Fate::kDrain;
  return Fate::kGoesOn;
}

int StallModel::ClosureDepth(BufferId b) const {
  if (ClosureOf(b) != Closure::kHeld) return 1;
  int depth = 0;
  for (StageId s : kAllStages)
    if (IsHolder(b, s)) depth = std::max(depth, StageDepth(s));
  return depth + 1;
}

int StallModel::FillDepth(BufferId b) const {
  int depth = 0;
  for (StageId s : kAllStages) {
    const StageRoute& r = RouteOf(s);
    if (r.source != b || Threads(s) == 0 || !r.destination) continue;
    const BufferId next = *r.destination;
    depth = std::max(depth, Open(next) ? FillDepth(next) : ClosureDepth(next));
  }
  return depth + 1;
}

int StallModel::DrainDepth(BufferId b) const {
  int depth = 0;
  for (StageId s : kAllStages) {
    const StageRoute& r = RouteOf(s);
    if (r.destination != b || Threads(s) == 0 || !r.source) continue;
    const BufferId prev = *r.source;
    depth = std::max(depth, Open(prev) ? DrainDepth(prev) : ClosureDepth(prev));
  }
  return depth + 1;
}

int StallModel::StageDepth(StageId s) const {
  const StageRoute& r = RouteOf(s);
  switch (fate_[Index(s)]) {
    case Fate::kNeverSpace:
      return ClosureDepth(*r.destination);
    case Fate::kNeverData:
      return ClosureDepth(*r.source);
    case Fate::kFill:
      return FillDepth(*r.destination);
    case Fate::kDrain:
      return DrainDepth(*r.source);
    default:
      return 0;
  }
}

bool StallModel::FullNow(BufferId b) const {
  const SemaphoreInfo* f = free_[Index(b)];
  if (f == nullptr || f->count != 0) return false;
  for (StageId s : kAllStages) {
    const StageRoute& r = RouteOf(s);
    if (Threads(s) == 0) continue;
    // The last place is taken but its item is still being moved in.
    if (r.destination == b && AnyHolds(s, f)) return false;
    if (r.source != b) continue;
    // Get gives back a free place after every transfer.
    if (!r.destination) return false;
    const BufferId next = *r.destination;
    if (!ClosedNow(next) && !FullNow(next)) return false;
    // A thread already past its wait for the destination will finish its
    // transfer and give a place back.
    if (AnyHolds(s, free_[Index(next)])) return false;
  }
  return true;
}

bool StallModel::HeldNow(BufferId b) const {
  const SemaphoreInfo* f = free_[Index(b)];
  const SemaphoreInfo* d = filled_[Index(b)];
  if (ClosureOf(b) != Closure::kHeld || f == nullptr || d == nullptr ||
      f->count != 0 || d->count != 0)
    return false;
  for (StageId s : kAllStages) {
    const StageRoute& r = RouteOf(s);
    if (Threads(s) == 0) continue;
    if (r.destination == b && AnyHolds(s, f)) return false;
    if (r.source != b || !AnyHolds(s, d)) continue;
    // Only a holder stuck for good keeps its unit.
    if (!IsHolder(b, s) || AnyHolds(s, free_[Index(*r.destination)]) ||
        (!ClosedNow(*r.destination) && !FullNow(*r.destination)))
      return false;
  }
  return true;
}

bool StallModel::ClosedNow(BufferId b) const {
  return ClosureOf(b) == Closure::kZeroCapacity || HeldNow(b);
}

bool StallModel::EmptyNow(BufferId b) const {
  const SemaphoreInfo* f = filled_[Index(b)];
  if (f == nullptr || f->count != 0) return false;
  for (StageId s : kAllStages) {
    const StageRoute& r = RouteOf(s);
    if (Threads(s) == 0) continue;
    // The last item is still being taken out.
    if (r.source == b && AnyHolds(s, f)) return false;
    if (r.destination != b) continue;
    // Put makes its items itself.
    if (!r.source) return false;
    const BufferId prev = *r.source;
    if (!ClosedNow(prev) && !EmptyNow(prev)) return false;
    // A thread carrying an item may still bring it in.
    if (AnyHolds(s, filled_[Index(prev)]) || AnyHolds(s, free_[Index(b)]))
      return false;
  }
  return true;
}

std::vector<StageId> StallModel::Stuck() const {
  std::vector<StageId> out;
  for (StageId s : kAllStages) {
    const Fate f = fate_[Index(s)];
    if (f != Fate::kNoThreads && f != Fate::kGoesOn) out.push_back(s);
  }
  return out;
}

// Closures first, then buffers that fill, then those that empty.
int Rank(StallClause::Kind k) {
  switch (k) {
    case StallClause::Kind::kZeroCapacity:
    case StallClause::Kind::kHeld:
      return 0;
    case StallClause::Kind::kFill:
      return 1;
    case StallClause::Kind::kDrain:
      return 2;
  }
  return 0;
}

void StallModel::Explain(StallAnalysis& out) const {
  std::vector<StallClause> clauses;
  for (BufferId b : kAllBuffers) {
    if (Open(b)) continue;
    StallClause c;
    c.kind = ClosureOf(b) == Closure::kZeroCapacity
                 ? StallClause::Kind::kZeroCapacity
                 : StallClause::Kind::kHeld;
    c.step = ClosureDepth(b);
    c.present = ClosedNow(b);
    c.buffers = {b};
    for (StageId s : kAllStages) {
      const StageRoute& r = RouteOf(s);
      const Fate f = fate_[Index(s)];
      if (IsHolder(b, s)) c.holders.push_back(s);
      if (f == Fate::kNeverSpace && r.destination == b) c.noSpace.push_back(s);
      if (f == Fate::kNeverData && r.source == b) c.noData.push_back(s);
    }
    if (!c.noSpace.empty() || !c.noData.empty() || !c.holders.empty())
      clauses.push_back(std::move(c));
  }
  // Buffers that fill (empty) at the same step and are in the same state
  // share one clause.
  for (const auto kind :
       {StallClause::Kind::kFill, StallClause::Kind::kDrain}) {
    const bool fill = kind == StallClause::Kind::kFill;
    const Fate wanted = fill ? Fate::kFill : Fate::kDrain;
    std::vector<StallClause> groups;
    for (BufferId b : kAllBuffers) {
      std::vector<StageId> waiting;
      for (StageId s : kAllStages) {
        const StageRoute& r = RouteOf(s);
        const auto end = fill ? r.destination : r.source;
        if (fate_[Index(s)] == wanted && end == b) waiting.push_back(s);
      }
      if (waiting.empty()) continue;
      const int step = fill ? FillDepth(b) : DrainDepth(b);
      const bool present = fill ? FullNow(b) : EmptyNow(b);
      auto g =
          std::find_if(groups.begin(), groups.end(), [&](const StallClause& c) {
            return c.step == step && c.present == present;
          });
      if (g == groups.end()) {
        StallClause c;
        c.kind = kind;
        c.step = step;
        c.present = present;
        groups.push_back(std::move(c));
        g = groups.end() - 1;
      }
      g->buffers.push_back(b);
      g->waiting.insert(g->waiting.end(), waiting.begin(), waiting.end());
    }
    for (StallClause& g : groups) {
      std::sort(g.waiting.begin(), g.waiting.end());
      clauses.push_back(std::move(g));
    }
  }
  std::vector<StageId> cutOff;
  for (StageId s : kAllStages)
    if (fate_[Index(s)] == Fate::kEither) cutOff.push_back(s);
  if (clauses.empty() && cutOff.empty()) return;

  // In the order things happen: step by step from the causes, what is
  // already so before what is still to come.
  std::stable_sort(clauses.begin(), clauses.end(),
                   [](const StallClause& a, const StallClause& b) {
                     if (a.step != b.step) return a.step < b.step;
                     if (Rank(a.kind) != Rank(b.kind))
                       return Rank(a.kind) < Rank(b.kind);
                     if (a.present != b.present) return a.present;
                     return a.buffers.front() < b.buffers.front();
                   });
  out.chain = std::move(clauses);
  out.cutOff = std::move(cutOff);
  for (StageId s : kAllStages)
    if (Threads(s) == 0) out.noThreads.push_back(s);
  for (BufferId b : kAllBuffers)
    if (ClosureOf(b) == Closure::kZeroCapacity) out.zeroCapacity.push_back(b);
}

}  // namespace

StallAnalysis AnalyzeStall(const port::Snapshot& s) {
  StallAnalysis out;
  StallModel model(s);
  out.liveWorkers = model.LiveWorkers();
  if (out.liveWorkers == 0) {
    out.noRun = true;
    return out;
  }
  model.Solve();
  out.stuck = model.Stuck();
  out.paused = model.AllSuspended();
  out.stalled = out.paused || !out.stuck.empty();
  model.Explain(out);
  return out;
}

StallAnalysis AnalyzeStall(const port::Snapshot& s, const Protocol& protocol,
                           std::vector<RefusedRelease> refused) {
  StallAnalysis out = AnalyzeStall(s);
  out.refused = std::move(refused);
  if (out.noRun || IsStandard(protocol)) return out;
  ProtocolStall p = FindProtocolStall(s, protocol);
  out.deadlocks = std::move(p.deadlocks);
  out.missingSignals = std::move(p.missingSignals);
  if (!out.HasProtocolStall()) return out;
  for (StageId st : p.stuck)
    if (std::find(out.stuck.begin(), out.stuck.end(), st) == out.stuck.end())
      out.stuck.push_back(st);
  std::sort(out.stuck.begin(), out.stuck.end());
  out.stalled = true;
  return out;
}

}  // namespace varnel::inspect
