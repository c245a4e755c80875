/*
 * Folds a stream of events into per-worker, per-item, per-stage and per-buffer records. Observe
 * learns objects and the clock from a snapshot; Consume then scales each event to microseconds,
 * decides whether it opens a new run, applies it and stores it, and finally trims old records.
 * Observing first matters because a wait is credited to a stage only if the object's kind is
 * already known. The queries read the folded state and change nothing.
 */
#include "inspect/run_history.h"

#include <algorithm>
#include <cmath>

#include "stage_route.h"

namespace varnel::inspect {

using port::EventKind;

namespace {

// Node overheads of the standard containers, roughly.
constexpr std::size_t kMapNodeBytes = 48;
// Three moves between four buffers: one entry to and one departure from each is at most 8 steps
// less the ends already counted with them.
constexpr std::size_t kStepsPerItem = 6;  // Buffer1 to Get

}  // namespace

// Waits count twice per stage because semaphores and locks keep separate samples.
std::size_t HistoryLimits::BoundBytes() const {
  return maxEvents * (sizeof(port::Event) + sizeof(StateStretch)) +
         maxItems * (sizeof(ItemHistory) + kMapNodeBytes +
                     kStepsPerItem * sizeof(ItemStep)) +
         2 * kStageCount * maxWaitSamples * sizeof(std::int64_t);
}

void WaitSamples::Add(std::int64_t us) {
  ++count_;
  sumUs_ += us;
  if (samples_.size() < keep_) {
    // Once full, the oldest sample is overwritten. With room for 3, the fourth wait goes to index
    // 0 and the fifth to index 1. The count and sum still include every wait, so the mean covers
    // the whole run while the percentile covers the newest samples.
    samples_.push_back(us);
  } else if (keep_ > 0) {
    samples_[next_] = us;
    next_ = (next_ + 1) % keep_;
  }
}

double WaitSamples::MeanMs() const {
  return count_ == 0 ? 0.0
                     : static_cast<double>(sumUs_) / 1000.0 /
                           static_cast<double>(count_);
}

double WaitSamples::P95Ms() const {
  if (samples_.empty()) return 0.0;
  // Works on a copy, because reordering the ring itself would lose track of which sample is
  // oldest.
  std::vector<std::int64_t> sorted = samples_;
  // Nearest rank: the smallest sample with at least 95 % at or below it.
  const std::size_t rank = static_cast<std::size_t>(
      std::ceil(0.95 * static_cast<double>(sorted.size())));
  // Turns the rank into an index: 30 samples give ceil(28.5) = 29, so index 28. Only that position
  // has to be right, hence nth_element and not a full sort.
  const std::size_t k = std::max<std::size_t>(rank, 1) - 1;
  std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(k),
                   sorted.end());
  return static_cast<double>(sorted[k]) / 1000.0;
}

RunHistory::RunHistory(HistoryLimits limits) : limits_(limits) {
  // Also gives the wait samples their configured size, in place of the default they were
  // constructed with.
  BeginRun(0);
  workers_.clear();
}

std::size_t RunHistory::ApproximateBytes() const {
  std::size_t bytes = events_.size() * sizeof(port::Event);
  for (const auto& [id, w] : workers_)
    bytes += sizeof(WorkerTrack) + kMapNodeBytes +
             w.stretches.size() * sizeof(StateStretch);
  for (const auto& [id, item] : items_)
    bytes += sizeof(ItemHistory) + kMapNodeBytes +
             item.steps.capacity() * sizeof(ItemStep);
  for (const StageStats& st : stats_)
    bytes += st.semaphoreWaits.Bytes() + st.lockWaits.Bytes();
  return bytes;
}

void RunHistory::Observe(const port::Snapshot& s) {
  // The run's clock stops with its last worker: an ended run keeps its
  // length and its rates.
  const bool running =
      std::any_of(workers_.begin(), workers_.end(),
                  [](const auto& entry) { return !entry.second.exited; });
  // The clock only moves forward, and with no workers at all it stays put, since any_of is false
  // for an empty map.
  if (running) nowUs_ = std::max(nowUs_, s.nowUs);
  for (const port::SemaphoreInfo& sem : s.semaphores) {
    ObjectInfo& o = objects_[sem.id];
    o.tag = sem.tag;
    o.name = sem.name;
    o.semaphore = true;
    o.maximum = sem.maximum;
    // Free places start at the maximum and filled places at 0, so the start value follows from the
    // tag.
    o.initial = sem.tag.kind == port::ObjectKind::kFreePlaces ? sem.maximum : 0;
  }
  for (const port::LockInfo& lock : s.locks) {
    ObjectInfo& o = objects_[lock.id];
    o.tag = lock.tag;
    o.name = lock.name;
    o.semaphore = false;
    o.maximum = 1;
    o.initial = 1;
  }
}

void RunHistory::Consume(const port::EventBatch& batch) {
  lostEvents_ += batch.lost;
  for (port::Event e : batch.events) {
    // `e` is a copy, so the batch keeps its own unit while everything stored here is in
    // microseconds.
    e.time *= batch.unitUs;
    if (e.kind == EventKind::kWorkerCreated) {
      // A run is over once every worker of it was stopped (End, or a failed
      // Start taking back what it made); a stopped worker may leave later,
      // after the next run's first workers are made.
      const bool previousRunGone =
          std::all_of(workers_.begin(), workers_.end(),
                      [](const auto& entry) { return entry.second.stopped; });
      // With no workers all_of is true, so the first creation ever also begins a run. The second
      // creation finds the first worker not stopped and joins the same run.
      if (previousRunGone) BeginRun(e.time);
    }
    if (workers_.empty() && e.kind != EventKind::kWorkerCreated) continue;
    // What a stopped worker of the last run does on its way out is no part
    // of this run.
    if (e.kind != EventKind::kWorkerCreated && e.worker != port::kNoWorker &&
        workers_.find(e.worker) == workers_.end())
      continue;
    nowUs_ = std::max(nowUs_, e.time);
    Apply(e);
    events_.push_back(e);
  }
  Trim();
}

// Leaves objects_ alone: the snapshot observed just before this batch may already have described
// the new run's objects.
void RunHistory::BeginRun(std::int64_t us) {
  startUs_ = us;
  droppedBeforeUs_ = 0;
  lostEvents_ = 0;
  workers_.clear();
  items_.clear();
  for (auto& c : contents_) c.clear();
  for (StageStats& st : stats_)
    st = StageStats{0, WaitSamples(limits_.maxWaitSamples),
                    WaitSamples(limits_.maxWaitSamples)};
  fill_ = {};
  for (Fill& f : fill_) f.sinceUs = us;
  events_.clear();
}

// Adds a stretch only when the derived state changes. The call made at creation ensures that each
// worker has at least one, which WorkerTrack::state() relies on.
void RunHistory::NoteState(WorkerTrack& w, std::int64_t us) {
  const WorkerState s = StateOf(w.activity, w.block, w.suspended, w.stopped);
  if (w.stretches.empty() || w.stretches.back().state != s)
    w.stretches.push_back({us, s});
}

void RunHistory::NoteFill(int buffer, int delta, std::int64_t us) {
  Fill& f = fill_[buffer];
  // The old count is charged for the time it lasted before it changes: 3 items held for 2,000,000
  // us add 6,000,000. The count is kept from going below 0 in case a departure is seen without its
  // entry.
  f.itemUs +=
      static_cast<double>(f.count) * static_cast<double>(us - f.sinceUs);
  f.sinceUs = us;
  f.count = std::max(0, f.count + delta);
}

void RunHistory::Apply(const port::Event& e) {
  if (e.kind == EventKind::kWorkerCreated) {
    WorkerTrack& w = workers_[e.worker];
    w.id = e.worker;
    w.createdUs = e.time;
    if (e.value >= 0 && e.value < kStageCount) {
      w.stage = static_cast<StageId>(e.value);
      w.slot = e.detail;
      w.name =
          std::string(StageName(*w.stage)) + " #" + std::to_string(w.slot + 1);
    } else {
      w.name = "#" + std::to_string(e.worker);
    }
    NoteState(w, e.time);
    return;
  }
  auto found = workers_.find(e.worker);
  if (found == workers_.end()) return;
  WorkerTrack& w = found->second;
  switch (e.kind) {
    case EventKind::kActivity:
      w.activity = static_cast<port::Activity>(e.detail);
      if (w.activity == port::Activity::kProducing) w.producingSinceUs = e.time;
      break;
    case EventKind::kBlock:
      w.block = static_cast<port::Block>(e.detail);
      if (w.block == port::Block::kSemaphore ||
          w.block == port::Block::kMutex) {
        w.blockedOn = e.object;
        w.blockedSinceUs = e.time;
      }
      break;
    case EventKind::kTook: {
      // Blocked at 1,000 us and served at 4,500 gives a wait of 3,500; taking without having
      // blocked on this object counts as 0.
      const std::int64_t waited =
          w.blockedOn == e.object ? e.time - w.blockedSinceUs : 0;
      // Cleared so that a later take of the same object, when it is free, is not charged the old
      // wait.
      w.blockedOn = port::kNoObject;
      const ObjectInfo* o = FindObject(e.object);
      if (o && w.stage) {
        StageStats& st = stats_[static_cast<int>(*w.stage)];
        if (o->tag.kind == port::ObjectKind::kFreePlaces ||
            o->tag.kind == port::ObjectKind::kFilledPlaces)
          st.semaphoreWaits.Add(waited);
        else if (o->tag.kind == port::ObjectKind::kBufferLock)
          st.lockWaits.Add(waited);
      }
      break;
    }
    case EventKind::kSuspended:
      w.suspended = true;
      break;
    case EventKind::kResumed:
      w.suspended = false;
      break;
    case EventKind::kStopped:
      w.stopped = true;
      break;
    case EventKind::kExited:
      // Leaving counts as stopped too, so a run whose workers ended by themselves also lets the
      // next creation begin a new one.
      w.stopped = true;
      w.exited = true;
      w.block = port::Block::kExited;
      break;
    case EventKind::kItemEntered:
    case EventKind::kItemLeft: {
      if (e.value < 0 || e.value >= kBufferCount) break;
      const bool entered = e.kind == EventKind::kItemEntered;
      const auto buffer = static_cast<BufferId>(e.value);
      std::deque<std::uint64_t>& held = contents_[e.value];
      if (entered) {
        held.push_back(e.item);
      } else if (!held.empty()) {
        // Removes the front entry without comparing numbers, so the list is right as long as items
        // leave in the order they entered.
        held.pop_front();
      }
      NoteFill(e.value, entered ? 1 : -1, e.time);
      auto [it, isNew] = items_.try_emplace(e.item);
      ItemHistory& h = it->second;
      if (isNew) {
        h.item = e.item;
        h.maker = e.worker;
        // Only a Put worker that reported producing gives an earlier start; otherwise the time of
        // this first sighting is used.
        h.madeUs = w.producingSinceUs >= 0 && w.stage == StageId::Put
                       ? w.producingSinceUs
                       : e.time;
      }
      h.steps.push_back({e.time, e.worker, buffer, entered});
      // A moving worker causes both a departure and an entry; counting only the departure makes
      // that one transfer. Put has no buffer to take from, so its entries count.
      const bool counts = w.stage == StageId::Put ? entered : !entered;
      if (counts) {
        ++w.itemsMoved;
        if (w.stage) ++stats_[static_cast<int>(*w.stage)].transfers;
      }
      if (!entered && w.stage == StageId::Get) h.taken = true;
      break;
    }
    default:
      break;
  }
  NoteState(w, e.time);
}

void RunHistory::Trim() {
  const std::int64_t horizon = nowUs_ - limits_.keepUs;
  if (horizon > startUs_) {
    for (auto& [id, w] : workers_) {
      // The stretch that covers the horizon is kept. With starts at 0, 4 and 9 and a horizon of 5,
      // the first goes and the one from 4 stays, so the state at 5 is still known.
      while (w.stretches.size() > 1 && w.stretches[1].startUs <= horizon) {
        w.stretches.pop_front();
        droppedBeforeUs_ =
            std::max(droppedBeforeUs_, w.stretches.front().startUs);
      }
    }
  }
  while (!events_.empty() && (events_.size() > limits_.maxEvents ||
                              events_.front().time < horizon)) {
    // One past the dropped event's time, because the record for that very microsecond is no longer
    // complete.
    droppedBeforeUs_ = std::max(droppedBeforeUs_, events_.front().time + 1);
    events_.pop_front();
  }
  // Looks at the lowest item number each time and stops at the first that stays. Age removes only
  // items already taken by Get; the cap on their number removes any.
  while (items_.size() > limits_.maxItems ||
         (!items_.empty() && !items_.begin()->second.steps.empty() &&
          items_.begin()->second.steps.back().timeUs < horizon &&
          items_.begin()->second.taken)) {
    items_.erase(items_.begin());
  }
}

const WorkerTrack* RunHistory::FindWorker(port::WorkerId id) const {
  auto it = workers_.find(id);
  return it == workers_.end() ? nullptr : &it->second;
}

std::string RunHistory::WorkerName(port::WorkerId id) const {
  const WorkerTrack* w = FindWorker(id);
  return w ? w->name : std::string();
}

const ObjectInfo* RunHistory::FindObject(port::ObjectId id) const {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : &it->second;
}

const ItemHistory* RunHistory::FindItem(std::uint64_t item) const {
  auto it = items_.find(item);
  return it == items_.end() ? nullptr : &it->second;
}

double RunHistory::ItemsPerSecond(StageId s) const {
  const std::int64_t span = nowUs_ - startUs_;
  if (span <= 0) return 0.0;
  // 30 transfers over 2,000,000 us give 15 per second.
  return stats_[static_cast<int>(s)].transfers * 1e6 /
         static_cast<double>(span);
}

double RunHistory::MeanFill(BufferId b) const {
  const Fill& f = fill_[static_cast<int>(b)];
  const std::int64_t span = nowUs_ - startUs_;
  if (span <= 0) return static_cast<double>(f.count);
  // Adds the time since the last change, which the integral does not hold yet: 12 item-seconds
  // plus 4 items for the last 4 s of a 10 s run give 28 / 10 = 2.8.
  const double upToNow =
      f.itemUs +
      static_cast<double>(f.count) *
          static_cast<double>(std::max<std::int64_t>(0, nowUs_ - f.sinceUs));
  return upToNow / static_cast<double>(span);
}

}  // namespace varnel::inspect
