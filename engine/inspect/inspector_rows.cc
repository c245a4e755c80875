/*
 * Builds display rows by joining two sources: the snapshot says who exists, waits and holds at
 * this moment, while RunHistory supplies totals gathered over the run. WorkerLabel and ObjectLabel
 * provide the wording shared by the tables, and ThreadRows, BufferRows and StageRows do the
 * lookups. Nothing is kept between calls, so snapshot and history should belong to the same moment
 * for the columns to agree.
 */
#include "inspect/inspector_rows.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

#include "stage_route.h"

namespace varnel::inspect {

namespace {

using port::ObjectKind;

const char* NoneText(Language language) {
  return Say(language, "无", "none");
}

std::string Join(const std::vector<std::string>& parts, Language language) {
  std::string out;
  for (const std::string& p : parts) {
    if (!out.empty()) out += Say(language, "、", ", ");
    out += p;
  }
  return out;
}

// Keeps the order of `ids`, which is the order of service for waiters, and skips ids that the
// snapshot does not know.
std::string Names(const port::Snapshot& s,
                  const std::vector<port::WorkerId>& ids, Language language) {
  std::vector<std::string> names;
  for (port::WorkerId id : ids)
    if (const port::WorkerInfo* w = s.FindWorker(id))
      names.push_back(WorkerLabel(*w));
  return Join(names, language);
}

std::string Fraction(int count, int maximum) {
  return std::to_string(count) + "/" + std::to_string(maximum);
}

// The stage and slot order of the tables.
bool ByStageAndSlot(const port::WorkerInfo* a, const port::WorkerInfo* b) {
  // Workers with a negative group get kStageCount as their group and so sort after every stage.
  // The id settles ties between equal group and slot.
  const auto key = [](const port::WorkerInfo* w) {
    return std::make_tuple(w->tag.group < 0 ? kStageCount : w->tag.group,
                           w->tag.slot, w->id);
  };
  return key(a) < key(b);
}

}  // namespace

std::string WorkerLabel(const port::WorkerInfo& w) {
  // Slots count from 0 and labels from 1: slot 1 of Move1 is "Move1 #2".
  if (const std::optional<StageId> stage = StageOfWorker(w))
    return std::string(StageName(*stage)) + " #" +
           std::to_string(w.tag.slot + 1);
  return w.name;
}

std::string ObjectLabel(const port::ObjectTag& tag, const std::string& name,
                        Language language) {
  // Tested before the buffer lookup, so that the input file's lock gets its wording without
  // needing a buffer.
  if (tag.kind == ObjectKind::kFileLock)
    return Say(language, "输入文件的锁", "lock of the input file");
  const std::optional<BufferId> b = BufferOfObject(tag);
  if (!b) return name;
  const std::string buffer = BufferName(*b);
  const bool english = language == Language::kEnglish;
  switch (tag.kind) {
    case ObjectKind::kFreePlaces:
      return english ? "free places of " + buffer : buffer + " 的空位";
    case ObjectKind::kFilledPlaces:
      return english ? "items of " + buffer : buffer + " 的数据";
    case ObjectKind::kBufferLock:
      return english ? "lock of " + buffer : buffer + " 的锁";
    default:
      return name;
  }
}

// Sorts pointers into the snapshot instead of copying workers, so `s` must stay unchanged until
// the rows are built.
std::vector<ThreadRow> ThreadRows(const port::Snapshot& s, const RunHistory& h,
                                  Language language) {
  std::vector<const port::WorkerInfo*> live;
  for (const port::WorkerInfo& w : s.workers)
    if (w.block != port::Block::kExited) live.push_back(&w);
  std::sort(live.begin(), live.end(), ByStageAndSlot);

  std::vector<ThreadRow> rows;
  for (const port::WorkerInfo* w : live) {
    ThreadRow r;
    r.id = w->id;
    r.name = WorkerLabel(*w);
    r.state = StateOf(*w);
    if (w->waitingOn != port::kNoObject) {
      r.waitsFor = ObjectLabel(w->waitingTag, w->waitingFor, language);
      // A semaphore shows its count against its maximum, as in "free places of Buffer2 (0/10)"; a
      // lock shows its owner instead. An object found as neither keeps just its label.
      if (const port::SemaphoreInfo* sem = s.FindSemaphore(w->waitingOn)) {
        r.waitsFor += Say(language, "（", " (") +
                      Fraction(sem->count, sem->maximum) +
                      Say(language, "）", ")");
      } else if (const port::LockInfo* lock = s.FindLock(w->waitingOn)) {
        const port::WorkerInfo* owner = s.FindWorker(lock->owner);
        r.waitsFor += Say(language, "，持有者 ", ", held by ") +
                      (owner ? WorkerLabel(*owner) : NoneText(language));
      }
    }
    std::vector<std::string> holds;
    for (const port::Holding& held : w->holds) {
      std::string what;
      if (const port::SemaphoreInfo* sem = s.FindSemaphore(held.object))
        what = ObjectLabel(sem->tag, sem->name, language);
      else if (const port::LockInfo* lock = s.FindLock(held.object))
        what = ObjectLabel(lock->tag, lock->name, language);
      else
        what = s.ObjectName(held.object);
      // Several units of one object share an entry: two free places read "free places of Buffer2
      // ×2".
      if (held.units > 1) what += " ×" + std::to_string(held.units);
      holds.push_back(what);
    }
    r.holds = Join(holds, language);
    // Clamped so that a start time later than the snapshot's clock shows 0 and not a negative
    // duration.
    r.forUs = std::max<std::int64_t>(0, s.nowUs - w->sinceUs);
    // A worker that is in the snapshot but not yet in the history keeps the default of 0 items.
    if (const WorkerTrack* t = h.FindWorker(w->id))
      r.itemsMoved = t->itemsMoved;
    rows.push_back(std::move(r));
  }
  return rows;
}

std::vector<BufferRow> BufferRows(const port::Snapshot& s, Language language) {
  // Keyed by buffer number, so the rows come out in buffer order however the snapshot lists its
  // semaphores and locks.
  std::map<int, BufferRow> rows;
  // Finds or creates the buffer's row. Its two semaphores and its lock arrive separately and each
  // fill their own fields of the same row; map nodes stay in place, so the pointer remains valid
  // when others are added.
  const auto row = [&](const port::ObjectTag& tag) -> BufferRow* {
    const std::optional<BufferId> b = BufferOfObject(tag);
    if (!b) return nullptr;
    BufferRow& r = rows[static_cast<int>(*b)];
    r.buffer = *b;
    return &r;
  };
  for (const port::SemaphoreInfo& sem : s.semaphores) {
    BufferRow* r = row(sem.tag);
    if (!r) continue;
    if (sem.tag.kind == ObjectKind::kFreePlaces) {
      r->freePlaces = Fraction(sem.count, sem.maximum);
      r->freeWaiters = Names(s, sem.waiters, language);
    } else if (sem.tag.kind == ObjectKind::kFilledPlaces) {
      r->filledPlaces = Fraction(sem.count, sem.maximum);
      r->filledWaiters = Names(s, sem.waiters, language);
    }
  }
  for (const port::LockInfo& lock : s.locks) {
    // Other locks, such as the input file's, have no place in a buffer row.
    if (lock.tag.kind != ObjectKind::kBufferLock) continue;
    BufferRow* r = row(lock.tag);
    if (!r) continue;
    const port::WorkerInfo* owner = s.FindWorker(lock.owner);
    r->lockOwner = owner ? WorkerLabel(*owner) : NoneText(language);
    r->lockWaiters = Names(s, lock.waiters, language);
  }
  std::vector<BufferRow> out;
  for (auto& [b, r] : rows) out.push_back(std::move(r));
  return out;
}

// Gives a row for each stage even when it has no threads. The thread count comes from the snapshot
// but the figures from the history, so after a run has ended a stage can show 0 threads beside its
// final rates and waits.
std::vector<StageRow> StageRows(const port::Snapshot& s, const RunHistory& h) {
  std::vector<StageRow> rows;
  for (StageId stage : kAllStages) {
    StageRow r;
    r.stage = stage;
    for (const port::WorkerInfo& w : s.workers)
      if (w.block != port::Block::kExited && StageOfWorker(w) == stage)
        ++r.threads;
    const StageStats& st = h.Stats(stage);
    r.transfers = st.transfers;
    r.itemsPerSecond = h.ItemsPerSecond(stage);
    r.semaphoreWaitMeanMs = st.semaphoreWaits.MeanMs();
    r.semaphoreWaitP95Ms = st.semaphoreWaits.P95Ms();
    r.lockWaitMeanMs = st.lockWaits.MeanMs();
    r.lockWaitP95Ms = st.lockWaits.P95Ms();
    rows.push_back(r);
  }
  return rows;
}

// Tenths are shown below 10 seconds, whole seconds below a minute, then minutes and seconds.
// Fractions are cut off in the last two forms: 185,900,000 us becomes 185 s, shown as "3 min 05
// s".
std::string DurationText(std::int64_t us, Language language) {
  char text[32];
  const double seconds = static_cast<double>(us) / 1e6;
  if (seconds < 10) {
    std::snprintf(text, sizeof text, Say(language, "%.1f 秒", "%.1f s"),
                  seconds);
  } else if (seconds < 60) {
    std::snprintf(text, sizeof text, Say(language, "%d 秒", "%d s"),
                  static_cast<int>(seconds));
  } else {
    const long long whole = static_cast<long long>(seconds);
    std::snprintf(text, sizeof text,
                  Say(language, "%lld 分 %02lld 秒", "%lld min %02lld s"),
                  whole / 60, whole % 60);
  }
  return text;
}

}  // namespace varnel::inspect
