#pragma once

// What the inspector knows of the current or last run, built only from the
// layer's event stream and snapshots: each worker's states over time, each
// item's path, per-stage wait statistics and each buffer's fill. Used on
// the window thread only; it never touches the pipeline's state or view.
//
// A run begins when a worker is created while no worker of the previous
// one is left; everything of the previous run is forgotten then. History
// is bounded: stretches, items and events older than `keepUs` behind the
// newest time are dropped (droppedBeforeUs() says up to when), and the
// counts of items and events are capped as well.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "inspect/worker_state.h"
#include "pipeline_state.h"
#include "port/env.h"

namespace varnel::inspect {

struct HistoryLimits {
  std::int64_t keepUs = std::int64_t{15} * 60 * 1000 * 1000;  // 15 minutes
  std::size_t maxItems = 100'000;
  std::size_t maxEvents = 1'000'000;  // 32 MB of records
  // Waits kept per stage and kind for the 95th percentile (the mean
  // counts every wait).
  std::size_t maxWaitSamples = 100'000;

  // The most memory a history within these limits holds, roughly: every
  // event kept, a state stretch for each, every item with a full path and
  // every wait sample.
  std::size_t BoundBytes() const;
};

struct StateStretch {
  std::int64_t startUs = 0;
  WorkerState state = WorkerState::kStarting;
};

struct WorkerTrack {
  port::WorkerId id = port::kNoWorker;
  std::optional<StageId> stage;
  int slot = -1;
  std::string name;  // "Move1 #2"
  std::int64_t createdUs = 0;
  std::deque<StateStretch> stretches;  // oldest first, never empty
  int itemsMoved = 0;  // placed (Put), moved (Move) or taken (Get)
  bool exited = false;

  // The raw parts of its state, folded from the events.
  port::Activity activity = port::Activity::kStarting;
  port::Block block = port::Block::kStarting;
  bool suspended = false;
  bool stopped = false;
  port::ObjectId blockedOn = port::kNoObject;
  std::int64_t blockedSinceUs = 0;
  std::int64_t producingSinceUs = -1;

  WorkerState state() const { return stretches.back().state; }
};

// One move of an item: it entered or left `buffer`, by `worker`.
struct ItemStep {
  std::int64_t timeUs = 0;
  port::WorkerId worker = port::kNoWorker;
  BufferId buffer = BufferId::Buffer1;
  bool entered = true;
};

struct ItemHistory {
  std::uint64_t item = 0;
  port::WorkerId maker = port::kNoWorker;
  std::int64_t madeUs = 0;  // when its Put worker began making it
  std::vector<ItemStep> steps;
  bool taken = false;  // Get took it from Buffer4
};

// Waits for a semaphore or a lock, one sample per unit or lock taken (0
// when it was free).
class WaitSamples {
 public:
  explicit WaitSamples(std::size_t keep = 100'000) : keep_(keep) {}
  void Add(std::int64_t us);
  std::size_t count() const { return count_; }
  double MeanMs() const;
  // The 95th percentile (nearest rank) of the waits kept, in milliseconds;
  // 0 when there are none.
  double P95Ms() const;
  std::size_t Bytes() const {
    return samples_.capacity() * sizeof(std::int64_t);
  }

 private:
  std::size_t keep_;
  std::vector<std::int64_t> samples_;  // the newest `keep_`, as a ring
  std::size_t next_ = 0;               // where the next one goes when full
  std::size_t count_ = 0;
  std::int64_t sumUs_ = 0;
};

struct StageStats {
  int transfers = 0;
  WaitSamples semaphoreWaits;
  WaitSamples lockWaits;
};

struct ObjectInfo {
  port::ObjectTag tag;
  std::string name;
  bool semaphore = false;
  int maximum = 1;
  int initial = 0;  // a buffer's free places start full, filled places empty
};

class RunHistory {
 public:
  explicit RunHistory(HistoryLimits limits = {});

  // Learns the objects, the worker names and the present time from a
  // snapshot. Take the snapshot before draining, then Consume the batch.
  void Observe(const port::Snapshot& s);
  void Consume(const port::EventBatch& batch);

  bool empty() const { return workers_.empty(); }
  std::int64_t startUs() const { return startUs_; }
  // The newest time seen, in an event or a snapshot.
  std::int64_t nowUs() const { return nowUs_; }
  // History before this time was dropped (0: nothing was).
  std::int64_t droppedBeforeUs() const { return droppedBeforeUs_; }
  // Records the layer overwrote before they were drained.
  std::uint64_t lostEvents() const { return lostEvents_; }

  // By worker id, so in order of creation.
  const std::map<port::WorkerId, WorkerTrack>& workers() const {
    return workers_;
  }
  const WorkerTrack* FindWorker(port::WorkerId id) const;
  std::string WorkerName(port::WorkerId id) const;
  const ObjectInfo* FindObject(port::ObjectId id) const;

  const ItemHistory* FindItem(std::uint64_t item) const;
  // The items a buffer holds, oldest first: row r of its list is entry r.
  const std::deque<std::uint64_t>& ItemsIn(BufferId b) const {
    return contents_[static_cast<int>(b)];
  }

  const StageStats& Stats(StageId s) const {
    return stats_[static_cast<int>(s)];
  }
  // Transfers per second of the stage since the run began.
  double ItemsPerSecond(StageId s) const;
  // The mean number of items in the buffer over the run, by time.
  double MeanFill(BufferId b) const;

  // The raw records kept, oldest first, times in microseconds.
  const std::deque<port::Event>& events() const { return events_; }

  // What the history holds now, roughly, in bytes (the same reckoning as
  // HistoryLimits::BoundBytes).
  std::size_t ApproximateBytes() const;

 private:
  void BeginRun(std::int64_t us);
  void Apply(const port::Event& e);
  void NoteState(WorkerTrack& w, std::int64_t us);
  void NoteFill(int buffer, int delta, std::int64_t us);
  void Trim();

  HistoryLimits limits_;
  std::int64_t startUs_ = 0;
  std::int64_t nowUs_ = 0;
  std::int64_t droppedBeforeUs_ = 0;
  std::uint64_t lostEvents_ = 0;
  std::map<port::WorkerId, WorkerTrack> workers_;
  std::unordered_map<port::ObjectId, ObjectInfo> objects_;
  std::map<std::uint64_t, ItemHistory> items_;
  std::array<std::deque<std::uint64_t>, kBufferCount> contents_;
  std::array<StageStats, kStageCount> stats_;
  struct Fill {
    int count = 0;
    double itemUs = 0;  // the integral of count over time
    std::int64_t sinceUs = 0;
  };
  std::array<Fill, kBufferCount> fill_;
  std::deque<port::Event> events_;
};

}  // namespace varnel::inspect
