#include "pipeline_checker.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include "control_ids.h"
#include "run_control.h"
#include "stage_route.h"  // the names of buffers and objects
#include "worker_roles.h"

namespace varnel::stress {

namespace {

constexpr int kListIds[kBufferCount] = {kBuffer1List, kBuffer2List,
                                        kBuffer3List, kBuffer4List};

// The texts the workers write into a buffer's labels, each followed by the
// number in decimal; Reset writes the texts alone, and Buffer1's put text
// into every put label.
struct LabelTexts {
  const char* count;
  const char* free;
  const char* put;
};
constexpr LabelTexts kLabelTexts[kBufferCount] = {
    {"Buffer1数据个数：", "Buffer1空闲个数：", "已放入的数据个数："},
    {"Buffer2数据个数：", "Buffer2空闲个数：", "已放入的数据:"},
    {"Buffer3数据个数：", "Buffer3空闲个数：", "已放入的数据:"},
    {"Buffer4数据个数：", "Buffer4空闲个数：", "已放入的数据:"},
};
constexpr const char* kResetPutText = "已放入的数据个数：";

std::string Numbered(const char* text, long long value) {
  return std::string(text) + std::to_string(value);
}

// The current run's objects by name, picked by identity: an ended run's
// objects may outlive the next Start for a moment and share the names.
std::set<port::ObjectId> ObjectsOfThisRun(const PipelineState& s) {
  std::set<port::ObjectId> ids;
  for (const BufferState& b : s.buffers) {
    if (b.emptySlots) ids.insert(b.emptySlots->id());
    if (b.fullSlots) ids.insert(b.fullSlots->id());
    if (b.lock) ids.insert(b.lock->id());
  }
  if (s.fileLock) ids.insert(s.fileLock->id());
  return ids;
}

template <typename Info>
std::map<std::string, Info> OfThisRun(const std::vector<Info>& all,
                                      const std::set<port::ObjectId>& ids) {
  std::map<std::string, Info> out;
  for (const Info& i : all)
    if (ids.count(i.id) != 0) out[i.name] = i;
  return out;
}

// Sums what a set of workers holds and where they are.
struct Tally {
  std::array<int, kBufferCount> transferring{};  // touching each buffer
  std::array<int, kBufferCount> busy{};          // transferring or publishing
  std::array<int, kBufferCount> units{};
  std::array<int, kBufferCount> mayHold{};
  int transferringAll = 0;
  int transferringPut = 0;
  int publishingAll = 0;
  int movers12 = 0;  // Move1/Move2 inside a transfer
  int movers34 = 0;  // Move3/Move4 inside a transfer
  int getters = 0;   // Get inside a transfer
  int putsHoldingItem = 0;
  std::map<std::string, std::vector<std::string>> lockHolders;  // lock -> names

  void Add(const WorkerRole& r, const std::string& name) {
    for (int b = 0; b < kBufferCount; ++b) {
      if (!r.touches[b]) continue;
      if (r.transferring) ++transferring[b];
      if (r.transferring || r.publishing) ++busy[b];
      units[b] += r.units[b];
      mayHold[b] += r.mayHold[b];
    }
    if (r.transferring) {
      ++transferringAll;
      if (r.stage == StageId::Put) ++transferringPut;
      if (r.stage == StageId::Move1 || r.stage == StageId::Move2) ++movers12;
      if (r.stage == StageId::Move3 || r.stage == StageId::Move4) ++movers34;
      if (r.stage == StageId::Get) ++getters;
    }
    if (r.publishing) ++publishingAll;
    if (r.holdsItem) ++putsHoldingItem;
    for (const std::string& l : r.locks) lockHolders[l].push_back(name);
  }
};

}  // namespace

// Counts one invariant check; the message is built only when it fails.
#define VERIFY(ok, message) \
  (++checks_, (ok) ? true : (Fail((message), where_), false))

void PipelineChecker::Fail(const std::string& what, const std::string& where) {
  if (!failure_.empty()) return;
  failure_ = what + "\n  at: " + where + "\n" + env_.Inspect().ToString();
}

bool PipelineChecker::Expect(bool ok, const std::string& what,
                             const std::string& where) {
  ++checks_;
  if (!ok) Fail(what, where);
  return ok;
}

void PipelineChecker::Check(const RunFacts& f, const std::string& where) {
  where_ = where;
  const port::Snapshot snap = env_.Inspect();
  PipelineState& s = state_;

  VERIFY(view_.violation().empty(), "window call: " + view_.violation());

  // --- Where every worker stands -------------------------------------------
  Tally live;   // workers of the current run
  Tally ended;  // workers as End stopped them, while what they left stands
  std::map<port::WorkerId, const port::WorkerInfo*> liveWorkers;
  for (const port::WorkerInfo& w : snap.workers) {
    if (w.stopped || w.block == port::Block::kExited) continue;
    VERIFY(f.workersAlive, "worker " + w.name + " alive outside a run");
    VERIFY(w.suspended == f.paused,
           "worker " + w.name +
               (w.suspended ? " suspended" : " not suspended") +
               (f.paused ? " while paused" : " while running"));
    std::string problem;
    const auto role = RoleOf(w, &problem, f.realThreads);
    if (!VERIFY(role.has_value(), problem)) return;
    live.Add(*role, w.name);
    liveWorkers[w.id] = &w;
  }
  for (const port::WorkerInfo& w : f.stoppedAtEnd) {
    std::string problem;
    const auto role = RoleOf(w, &problem, f.realThreads);
    if (!VERIFY(role.has_value(), "at End: " + problem)) return;
    ended.Add(*role, w.name);
  }
  const Tally none;
  const Tally& cut = f.cutsStand ? ended : none;

  // --- Thread counters ------------------------------------------------------
  const std::int32_t total = s.totalThreads.load();
  const std::int32_t running = s.runningThreads.load();
  if (f.workersAlive) {
    VERIFY(total == f.workersCreated, "totalThreads " + std::to_string(total) +
                                          ", workers created " +
                                          std::to_string(f.workersCreated));
    VERIFY(running >= 0 && running <= total,
           "runningThreads " + std::to_string(running) + " outside 0.." +
               std::to_string(total));
    // Put counts itself only once its entry is in the list; a mover uncounts
    // itself only after its put label. (Moving workers change the counter
    // between the snapshot and its reading.)
    const int low = live.transferringAll - live.transferringPut;
    const int high = live.transferringAll + live.publishingAll;
    if (!f.moving)
      VERIFY(running >= low && running <= high,
             "runningThreads " + std::to_string(running) + " while " +
                 std::to_string(live.transferringAll) + " transfer and " +
                 std::to_string(live.publishingAll) + " publish");
  } else {
    VERIFY(total == 0,
           "totalThreads " + std::to_string(total) + " with no run");
    VERIFY(running == 0,
           "runningThreads " + std::to_string(running) + " with no run");
  }

  // --- Every buffer: list, count, labels, semaphores
  // --------------------------
  // Put counters only grow, an item's downstream counter after its
  // upstream one: read downstream first, they keep that order even while
  // the workers move.
  std::array<std::int32_t, kBufferCount> count{}, put{};
  for (int i = kBufferCount - 1; i >= 0; --i) {
    if (!f.moving) count[i] = s.buffers[i].count;
    put[i] = s.buffers[i].putCount.load();
  }
  const std::set<port::ObjectId> ours = ObjectsOfThisRun(s);
  const auto semaphores = OfThisRun(snap.semaphores, ours);
  const auto locks = OfThisRun(snap.locks, ours);
  for (BufferId id : kAllBuffers) {
    const int i = static_cast<int>(id);
    const std::string name = BufferName(id);
    const int entries = view_.Entries(kListIds[i]);
    const int moving = live.transferring[i] + cut.transferring[i];
    const std::int32_t capacity = f.everStarted ? f.capacity[i] : 0;
    // Every entry occupies one of the places: a filled one, or one taken by
    // the worker inserting or removing it.
    VERIFY(entries <= capacity,
           name + " list holds " + std::to_string(entries) +
               " entries, capacity " + std::to_string(capacity));
    // The count is the workers' to change under the buffer lock: it is read
    // only while nobody moves.
    if (!f.moving) {
      VERIFY(count[i] >= 0 && count[i] <= capacity,
             name + " count " + std::to_string(count[i]) + " outside 0.." +
                 std::to_string(capacity));
      if (moving == 0) {
        VERIFY(entries == count[i],
               name + " list holds " + std::to_string(entries) +
                   " entries, count is " + std::to_string(count[i]));
      } else {
        VERIFY(std::abs(entries - count[i]) <= moving,
               name + " list holds " + std::to_string(entries) +
                   " entries, count " + std::to_string(count[i]) + ", " +
                   std::to_string(moving) + " transfers under way or cut");
      }
      // Count and free labels are written under the lock with the new count;
      // the put label after the give-backs with the count read then.
      if (live.busy[i] + cut.busy[i] == 0) {
        const LabelTexts& t = kLabelTexts[i];
        const bool untouched = put[i] == 0 && count[i] == 0;
        auto labelOk = [&](int label, const char* text, long long value) {
          const std::string shown = view_.Text(label);
          return shown == Numbered(text, value) ||
                 (untouched && (shown.empty() || shown == text));
        };
        VERIFY(labelOk(s.buffers[i].countLabel, t.count, count[i]),
               name + " count label \"" + view_.Text(s.buffers[i].countLabel) +
                   "\", count " + std::to_string(count[i]));
        VERIFY(labelOk(s.buffers[i].freeLabel, t.free, capacity - count[i]),
               name + " free label \"" + view_.Text(s.buffers[i].freeLabel) +
                   "\", free " + std::to_string(capacity - count[i]));
        const std::string putText = view_.Text(s.buffers[i].putLabel);
        VERIFY(putText == Numbered(t.put, put[i]) ||
                   (put[i] == 0 &&
                    (putText.empty() || putText == kResetPutText)),
               name + " put label \"" + putText + "\", putCount " +
                   std::to_string(put[i]));
      }
    }
    // Every place counted exactly once: free, filled, or taken by a worker
    // (the ended run's stopped workers keep what they took; of one that
    // exited while waiting it is only known what it may hold).
    const auto e = semaphores.find(name + ".emptySlots");
    const auto full = semaphores.find(name + ".fullSlots");
    if (f.everStarted && e != semaphores.end() && full != semaphores.end()) {
      const int held = live.units[i] + ended.units[i];
      const int known = e->second.count + full->second.count + held;
      const int maybe = ended.mayHold[i];
      VERIFY(known <= capacity && known + maybe >= capacity,
             name + " places: " + std::to_string(e->second.count) + " free + " +
                 std::to_string(full->second.count) + " filled + " +
                 std::to_string(held) + " taken" +
                 (maybe > 0 ? " (+ up to " + std::to_string(maybe) +
                                  " held by workers End stopped waiting)"
                            : std::string()) +
                 " != " + std::to_string(capacity));
    }
    // A lock is owned by the worker whose place says so, and by no other.
    const auto l = locks.find(name + ".lock");
    if (l != locks.end() && f.workersAlive) {
      const auto holders = live.lockHolders.find(name + ".lock");
      const std::size_t expected =
          holders == live.lockHolders.end() ? 0 : holders->second.size();
      VERIFY(expected <= 1, name + ".lock held by " + std::to_string(expected) +
                                " workers at once");
      if (l->second.owner == port::kNoWorker) {
        VERIFY(expected == 0, name + ".lock owned by nobody, but " +
                                  holders->second.front() + " holds it");
      } else {
        const auto owner = liveWorkers.find(l->second.owner);
        const port::WorkerInfo* o =
            owner == liveWorkers.end() ? nullptr : owner->second;
        // On real threads a freed lock passes straight to the waiter that
        // has waited longest, which takes it once it wakes.
        const bool handed = f.moving && o != nullptr && expected == 0 &&
                            o->block == port::Block::kMutex &&
                            o->waitingOn == l->second.id;
        VERIFY(handed || (o != nullptr && expected == 1 &&
                          holders->second.front() == o->name),
               name + ".lock owned by worker " +
                   std::to_string(l->second.owner) +
                   ", whose place does not hold it");
      }
    }
  }

  // --- Items conserved ------------------------------------------------------
  const int movers12 = live.movers12 + cut.movers12;
  const int movers34 = live.movers34 + cut.movers34;
  if (f.moving) {
    // Without the counts: no stage has passed on more than it was given.
    VERIFY(put[3] <= std::int64_t{put[1]} + put[2] &&
               std::int64_t{put[1]} + put[2] <= put[0],
           "put counters " + std::to_string(put[0]) + ", " +
               std::to_string(put[1]) + " + " + std::to_string(put[2]) + ", " +
               std::to_string(put[3]) + " grow downstream");
    VERIFY(view_.consumedEntries() <= static_cast<std::uint64_t>(put[3]),
           "Get deleted " + std::to_string(view_.consumedEntries()) +
               " entries of " + std::to_string(put[3]) + " put into Buffer4");
  } else {
    // produced = consumed + left in the buffers + lost in cut transfers,
    // counted on each side of the movers.
    const std::int64_t lost12 =
        std::int64_t{put[0]} - count[0] - put[1] - put[2];
    const std::int64_t lost34 =
        std::int64_t{put[1]} - count[1] + put[2] - count[2] - put[3];
    VERIFY(lost12 >= 0 && lost12 <= movers12,
           "Buffer1 put " + std::to_string(put[0]) + " - left " +
               std::to_string(count[0]) + " != Buffer2 put " +
               std::to_string(put[1]) + " + Buffer3 put " +
               std::to_string(put[2]) + " (" + std::to_string(movers12) +
               " moves under way or cut)");
    VERIFY(lost34 >= 0 && lost34 <= movers34,
           "taken from Buffer2/3 " +
               std::to_string(put[1] - count[1] + put[2] - count[2]) +
               " != Buffer4 put " + std::to_string(put[3]) + " (" +
               std::to_string(movers34) + " moves under way or cut)");
    const std::int32_t consumed = ConsumedTotal(s);
    const int getters = live.getters + cut.getters;
    VERIFY(consumed >= 0 && consumed <= put[3],
           "consumed " + std::to_string(consumed) + " of " +
               std::to_string(put[3]));
    VERIFY(view_.consumedEntries() >= static_cast<std::uint64_t>(consumed) &&
               view_.consumedEntries() <=
                   static_cast<std::uint64_t>(consumed) + getters,
           "Get deleted " + std::to_string(view_.consumedEntries()) +
               " entries, consumed " + std::to_string(consumed));
  }
  // An item leaves its source list only in a transfer, which the window
  // thread's own calls finish: this holds while the workers move too.
  VERIFY(view_.InFlightFrom(kBuffer1List) <= static_cast<std::size_t>(movers12),
         std::to_string(view_.InFlightFrom(kBuffer1List)) +
             " items taken from Buffer1 are nowhere, " +
             std::to_string(movers12) + " moves under way or cut");
  const std::size_t fromMiddle =
      view_.InFlightFrom(kBuffer2List) + view_.InFlightFrom(kBuffer3List);
  VERIFY(fromMiddle <= static_cast<std::size_t>(movers34),
         std::to_string(fromMiddle) +
             " items taken from Buffer2/3 are nowhere, " +
             std::to_string(movers34) + " moves under way or cut");

  // --- Item numbers: each item made since Reset numbered once, in one place
  if (!f.moving) {
    const ItemId next = s.nextItemId.load();
    const std::int64_t made = static_cast<std::int64_t>(next - f.firstItemId);
    // A Put worker numbers its item before it waits; in its transfer it
    // counts it in putCount only after the hold.
    const int holding = live.putsHoldingItem + cut.putsHoldingItem;
    const int putsCounting = live.transferringPut + cut.transferringPut;
    VERIFY(made <= put[0] + holding && made >= put[0] + holding - putsCounting,
           std::to_string(made) + " item numbers given since Reset, " +
               std::to_string(put[0]) + " items put into Buffer1, " +
               std::to_string(holding) + " Put workers holding an item");
    std::vector<ItemId> all;
    for (BufferId id : kAllBuffers) {
      const int i = static_cast<int>(id);
      const auto& ids = s.buffers[i].itemIds;
      const int entries = view_.Entries(kListIds[i]);
      const int moving = live.transferring[i] + cut.transferring[i];
      VERIFY(std::abs(static_cast<int>(ids.size()) - entries) <= moving,
             std::string(BufferName(id)) + " keeps " +
                 std::to_string(ids.size()) + " item numbers for " +
                 std::to_string(entries) + " entries, " +
                 std::to_string(moving) + " transfers under way or cut");
      all.insert(all.end(), ids.begin(), ids.end());
    }
    std::sort(all.begin(), all.end());
    const auto twice = std::adjacent_find(all.begin(), all.end());
    VERIFY(twice == all.end(),
           "item " + std::to_string(*twice) + " is in the buffers twice");
    VERIFY(all.empty() || (all.front() >= f.firstItemId && all.back() < next),
           "item numbers " + std::to_string(all.front()) + ".." +
               std::to_string(all.back()) +
               " in the buffers, given since "
               "Reset: " +
               std::to_string(f.firstItemId) + ".." + std::to_string(next - 1));
  }

  // --- The input file: every line to exactly one Put, none skipped
  // ------------
  if (f.file != nullptr && s.inputMode == InputMode::FromFile &&
      s.inputFilePath == f.file->path() && f.moving) {
    // The read position is the Put workers' to change under the file lock.
    for (const auto& [text, times] : view_.placedIntoFirst()) {
      VERIFY(f.file->IndexOf(text) >= 0,
             "Buffer1 got \"" + text + "\", not a line of the file");
      VERIFY(times == 1, "line \"" + text + "\" placed " +
                             std::to_string(times) + " times");
    }
  } else if (f.file != nullptr && s.inputMode == InputMode::FromFile &&
             s.inputFilePath == f.file->path()) {
    const long read = f.file->LinesBefore(s.fileReadPos);
    VERIFY(read >= 0, "fileReadPos " + std::to_string(s.fileReadPos) +
                          " is not at the start of a line");
    long placed = 0;
    for (const auto& [text, times] : view_.placedIntoFirst()) {
      const long index = f.file->IndexOf(text);
      VERIFY(index >= 0 && index < read,
             "Buffer1 got \"" + text + "\", not among the " +
                 std::to_string(read) + " lines read");
      VERIFY(times == 1, "line \"" + text + "\" placed " +
                             std::to_string(times) + " times");
      placed += times;
    }
    const int holding = live.putsHoldingItem + cut.putsHoldingItem;
    VERIFY(read - placed >= 0 && read - placed <= holding,
           std::to_string(read) + " lines read, " + std::to_string(placed) +
               " placed, " + std::to_string(holding) +
               " Put workers holding an item");
  } else if (s.inputMode != InputMode::FromFile && f.workersAlive) {
    VERIFY(s.fileReadPos == 0, "fileReadPos moved without a file");
  }
  if (s.inputMode == InputMode::RandomChar && f.workersAlive) {
    // One character of code 1..127 (code 0 makes the empty item).
    for (const auto& [text, times] : view_.placedIntoFirst())
      VERIFY(text.size() == 1 && text[0] > 0,
             "random item \"" + text + "\" is not one character");
  }

  // --- Nothing moves while paused or after End
  // ----------------------------------
  if (frozen_)
    VERIFY(Take(frozenWithWorkers_) == fingerprint_,
           f.paused ? "something changed while paused"
                    : "something changed after End");
}

PipelineChecker::Fingerprint PipelineChecker::Take(bool withWorkers) {
  Fingerprint fp;
  const PipelineState& s = state_;
  for (const BufferState& b : s.buffers) {
    fp.numbers.push_back(b.count);
    fp.numbers.push_back(b.putCount.load());
  }
  for (int id : kListIds) fp.numbers.push_back(view_.Entries(id));
  fp.numbers.push_back(s.totalThreads.load());
  fp.numbers.push_back(s.runningThreads.load());
  fp.numbers.push_back(s.fileReadPos);
  fp.numbers.push_back(s.runTimeMs.load());
  fp.numbers.push_back(s.lastGetClock.load());
  fp.numbers.push_back(static_cast<std::int64_t>(view_.workerCalls()));
  const port::Snapshot snap = env_.Inspect();
  fp.numbers.push_back(static_cast<std::int64_t>(snap.pendingViewCalls));
  const std::set<port::ObjectId> ours = ObjectsOfThisRun(state_);
  for (const auto& [name, sem] : OfThisRun(snap.semaphores, ours))
    fp.places.push_back(name + "=" + std::to_string(sem.count));
  for (const auto& [name, lock] : OfThisRun(snap.locks, ours))
    fp.places.push_back(name + "@" + std::to_string(lock.owner));
  if (withWorkers) {
    for (const port::WorkerInfo& w : snap.workers)
      if (!w.stopped)  // a stopped worker may still unwind
        fp.places.push_back(w.name + ":" + port::ActivityName(w.activity) +
                            "/" + port::BlockName(w.block));
  }
  return fp;
}

void PipelineChecker::Freeze() {
  // Stopped workers still unwind after End, so only a pause pins places.
  frozenWithWorkers_ = state_.totalThreads.load() > 0;
  fingerprint_ = Take(frozenWithWorkers_);
  frozen_ = true;
}

#undef VERIFY

}  // namespace varnel::stress
