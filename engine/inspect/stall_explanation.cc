#include "inspect/stall_explanation.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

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

std::string JoinNames(const std::vector<const char*>& names,
                      Language language = Language::kChinese) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) {
      if (language == Language::kChinese)
        out += "、";
      else
        out += i + 1 == names.size() ? " and " : ", ";
    }
    out += names[i];
  }
  return out;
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
  // "Get 没有线程：……。", or "" when no stage with threads is stuck.
  std::string StructuralSentence(Language language) const;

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

// One clause of the chain: a closed buffer, or buffers that fill (empty)
// at the same step with the stages that then wait on them.
struct Clause {
  enum Kind { kClosure, kFill, kDrain } kind = kClosure;
  int depth = 1;
  bool present = false;  // already so for good, not still to come
  std::vector<BufferId> buffers;
  std::vector<StageId> stages;  // kFill, kDrain: those that wait
  // kClosure: who waits for a place, for data, and who keeps the places.
  std::vector<StageId> producers, consumers, holders;
  Closure closure = Closure::kOpen;
};

std::vector<const char*> StageNames(const std::vector<StageId>& stages) {
  std::vector<const char*> out;
  for (StageId s : stages) out.push_back(StageName(s));
  return out;
}

std::vector<const char*> BufferNames(const std::vector<BufferId>& buffers) {
  std::vector<const char*> out;
  for (BufferId b : buffers) out.push_back(BufferName(b));
  return out;
}

std::string RenderClause(const Clause& c, const std::string& lead) {
  const std::string buffers = JoinNames(BufferNames(c.buffers));
  const std::string stages = JoinNames(StageNames(c.stages));
  const bool later = c.depth >= 2;
  switch (c.kind) {
    case Clause::kClosure: {
      std::vector<std::string> parts;
      const std::string producers = JoinNames(StageNames(c.producers));
      const std::string consumers = JoinNames(StageNames(c.consumers));
      if (c.closure == Closure::kZeroCapacity) {
        if (!producers.empty())
          parts.push_back(producers + " 的线程永远得不到空位");
        if (!consumers.empty())
          parts.push_back(consumers + " 的线程永远得不到数据");
      } else {
        const std::string holders = JoinNames(StageNames(c.holders));
        const char* from = c.present ? " 从此" : " 将";
        parts.push_back(c.present
                            ? buffers + " 的全部位置已被等待空位的 " + holders +
                                  " 线程占住"
                            : lead + buffers + " 的全部位置终将被等待空位的 " +
                                  holders + " 线程占住");
        if (!producers.empty())
          parts.push_back(producers + from + "一直等待空位");
        if (!consumers.empty())
          parts.push_back(consumers + from + "一直等待数据");
      }
      std::string out;
      for (const std::string& p : parts) out += (out.empty() ? "" : "，") + p;
      return out;
    }
    case Clause::kFill:
      if (c.present)
        return buffers + " 已满，" + stages + (later ? " 也" : " ") +
               "从此一直等待空位";
      if (!later) return buffers + " 满后 " + stages + " 将一直等待空位";
      return lead + buffers + " 会填满，" + stages + " 也将一直等待空位";
    case Clause::kDrain:
      if (c.present)
        return buffers + " 已空，" + stages + (later ? " 也" : " ") +
               "从此一直等待数据";
      if (!later) return buffers + " 被取空后 " + stages + " 将一直等待数据";
      return lead + buffers + " 会被取空，" + stages + " 也将一直等待数据";
  }
  return std::string();
}

// The same clause in English; `lead` is "then " or "finally " or "".
std::string RenderClauseInEnglish(const Clause& c, const std::string& lead) {
  const Language en = Language::kEnglish;
  const std::string buffers = JoinNames(BufferNames(c.buffers), en);
  const std::string stages = JoinNames(StageNames(c.stages), en);
  const std::string is = c.buffers.size() > 1 ? " are" : " is";
  // "Put waits", "Move1 and Move2 wait".
  const auto wait = [](const std::vector<StageId>& who) {
    return std::string(who.size() > 1 ? " wait" : " waits");
  };
  const bool later = c.depth >= 2;
  switch (c.kind) {
    case Clause::kClosure: {
      std::vector<std::string> parts;
      const std::string producers = JoinNames(StageNames(c.producers), en);
      const std::string consumers = JoinNames(StageNames(c.consumers), en);
      if (c.closure == Closure::kZeroCapacity) {
        if (!producers.empty())
          parts.push_back("the threads of " + producers +
                          " never get a free place");
        if (!consumers.empty())
          parts.push_back("the threads of " + consumers + " never get an item");
      } else {
        const std::string holders = JoinNames(StageNames(c.holders), en);
        parts.push_back(c.present
                            ? "every place of " + buffers + " is taken by " +
                                  holders + " threads waiting for a free place"
                            : lead + "every place of " + buffers +
                                  " will be taken by " + holders +
                                  " threads waiting for a free place");
        const auto from = [&](const std::vector<StageId>& who) {
          return c.present ? wait(who) + " from now on for "
                           : std::string(" will wait forever for ");
        };
        if (!producers.empty())
          parts.push_back(producers + from(c.producers) + "a free place");
        if (!consumers.empty())
          parts.push_back(consumers + from(c.consumers) + "an item");
      }
      std::string out;
      for (const std::string& p : parts) out += (out.empty() ? "" : ", ") + p;
      return out;
    }
    case Clause::kFill:
    case Clause::kDrain: {
      // A full buffer holds back its producers, an empty one its consumers.
      const bool fill = c.kind == Clause::kFill;
      const std::string state = fill ? " full, " : " empty, ";
      const std::string want = fill ? "a free place" : "an item";
      if (c.present)
        return buffers + is + state + stages + (later ? " also" : "") +
               wait(c.stages) + " from now on for " + want;
      if (!later)
        return "once " + buffers + is + state + stages +
               " will wait forever for " + want;
      return lead + buffers + (fill ? " will fill up, " : " will run empty, ") +
             stages + " will also wait forever for " + want;
    }
  }
  return std::string();
}

std::string StallModel::StructuralSentence(Language language) const {
  std::vector<StageId> noThreads;
  for (StageId s : kAllStages)
    if (Threads(s) == 0) noThreads.push_back(s);
  std::vector<BufferId> zero;
  for (BufferId b : kAllBuffers)
    if (ClosureOf(b) == Closure::kZeroCapacity) zero.push_back(b);

  std::vector<Clause> clauses;
  for (BufferId b : kAllBuffers) {
    if (Open(b)) continue;
    Clause c;
    c.kind = Clause::kClosure;
    c.depth = ClosureDepth(b);
    c.present = ClosedNow(b);
    c.buffers = {b};
    c.closure = ClosureOf(b);
    for (StageId s : kAllStages) {
      const StageRoute& r = RouteOf(s);
      const Fate f = fate_[Index(s)];
      if (IsHolder(b, s)) c.holders.push_back(s);
      if (f == Fate::kNeverSpace && r.destination == b)
        c.producers.push_back(s);
      if (f == Fate::kNeverData && r.source == b) c.consumers.push_back(s);
    }
    if (!c.producers.empty() || !c.consumers.empty() || !c.holders.empty())
      clauses.push_back(std::move(c));
  }
  // Buffers that fill (empty) at the same step and are in the same state
  // share one clause.
  for (const Clause::Kind kind : {Clause::kFill, Clause::kDrain}) {
    const Fate wanted = kind == Clause::kFill ? Fate::kFill : Fate::kDrain;
    std::vector<Clause> groups;
    for (BufferId b : kAllBuffers) {
      std::vector<StageId> waiting;
      for (StageId s : kAllStages) {
        const StageRoute& r = RouteOf(s);
        const auto end = kind == Clause::kFill ? r.destination : r.source;
        if (fate_[Index(s)] == wanted && end == b) waiting.push_back(s);
      }
      if (waiting.empty()) continue;
      const int depth = kind == Clause::kFill ? FillDepth(b) : DrainDepth(b);
      const bool present = kind == Clause::kFill ? FullNow(b) : EmptyNow(b);
      auto g = std::find_if(groups.begin(), groups.end(), [&](const Clause& c) {
        return c.depth == depth && c.present == present;
      });
      if (g == groups.end()) {
        Clause c;
        c.kind = kind;
        c.depth = depth;
        c.present = present;
        groups.push_back(std::move(c));
        g = groups.end() - 1;
      }
      g->buffers.push_back(b);
      g->stages.insert(g->stages.end(), waiting.begin(), waiting.end());
    }
    for (Clause& g : groups) {
      std::sort(g.stages.begin(), g.stages.end());
      clauses.push_back(std::move(g));
    }
  }
  std::vector<StageId> either;
  for (StageId s : kAllStages)
    if (fate_[Index(s)] == Fate::kEither) either.push_back(s);
  if (clauses.empty() && either.empty()) return std::string();

  // In the order things happen: step by step from the causes, what is
  // already so before what is still to come.
  std::stable_sort(clauses.begin(), clauses.end(),
                   [](const Clause& a, const Clause& b) {
                     if (a.depth != b.depth) return a.depth < b.depth;
                     if (a.kind != b.kind) return a.kind < b.kind;
                     if (a.present != b.present) return a.present;
                     return a.buffers.front() < b.buffers.front();
                   });
  int maxDepth = 0;
  for (const Clause& c : clauses) maxDepth = std::max(maxDepth, c.depth);

  std::string chain;
  int ledDepth = 1;  // the deepest step that already opened with a lead
  for (const Clause& c : clauses) {
    // A capacity of 0 is a cause, not a step of the chain.
    const bool toCome = !c.present && !(c.kind == Clause::kClosure &&
                                        c.closure == Closure::kZeroCapacity);
    std::string lead;
    if (toCome && c.depth > ledDepth) {
      lead = c.depth == maxDepth && maxDepth >= 3
                 ? Say(language, "最后 ", "finally ")
                 : Say(language, "随后 ", "then ");
      ledDepth = c.depth;
    }
    if (!chain.empty()) chain += Say(language, "，", ", ");
    chain += language == Language::kEnglish ? RenderClauseInEnglish(c, lead)
                                            : RenderClause(c, lead);
  }
  if (!either.empty()) {
    if (!chain.empty()) chain += Say(language, "；", "; ");
    chain += JoinNames(StageNames(either), language) +
             Say(language, " 前后都已断流，最终将一直等待数据或空位",
                 either.size() > 1
                     ? " are cut off on both sides and will end up waiting "
                       "forever for an item or a free place"
                     : " is cut off on both sides and will end up waiting "
                       "forever for an item or a free place");
  }

  std::string causes;
  if (!noThreads.empty())
    causes = JoinNames(StageNames(noThreads), language) +
             Say(language, " 没有线程",
                 noThreads.size() > 1 ? " have no threads" : " has no threads");
  if (!zero.empty()) {
    if (!causes.empty()) causes += Say(language, "，", ", ");
    causes +=
        JoinNames(BufferNames(zero), language) +
        Say(language, " 容量为 0",
            zero.size() > 1 ? " have a capacity of 0" : " has a capacity of 0");
  }
  std::string sentence =
      (causes.empty() ? "" : causes + Say(language, "：", ": ")) + chain +
      Say(language, "。", ".");
  // An English sentence begins with a capital ("the threads of", "once").
  if (language == Language::kEnglish && !sentence.empty() &&
      sentence[0] >= 'a' && sentence[0] <= 'z')
    sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
  return sentence;
}

}  // namespace

StallReport DiagnoseStall(const port::Snapshot& s, Language language) {
  StallReport report;
  StallModel model(s);
  const int live = model.LiveWorkers();
  if (live == 0) {
    report.noRun = true;
    report.text =
        Say(language, "没有正在运行的线程。", "No thread is running.");
    return report;
  }
  model.Solve();
  report.stuck = model.Stuck();
  report.paused = model.AllSuspended();
  report.stalled = report.paused || !report.stuck.empty();
  const std::string structural = model.StructuralSentence(language);
  if (report.paused) {
    report.text = language == Language::kEnglish
                      ? "The run is paused: all " + std::to_string(live) +
                            " threads are suspended and go on only after "
                            "Continue."
                      : "运行已暂停：全部 " + std::to_string(live) +
                            " 个线程都已挂起，按“继续”后才会接着运行。";
    if (!structural.empty())
      report.text += Say(language, "此外，", " Also, ") + structural;
    return report;
  }
  report.text =
      structural.empty()
          ? Say(language, "没有停滞：每个等待的线程都会被其他线程唤醒。",
                "No stall: every waiting thread will be woken by "
                "another thread.")
          : structural;
  return report;
}

std::string ExplainStall(const port::Snapshot& s, Language language) {
  return DiagnoseStall(s, language).text;
}

}  // namespace varnel::inspect
