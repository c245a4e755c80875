#include <algorithm>
#include <chrono>
#include <cstring>
#include <unordered_map>

#include "check/search.h"

namespace varnel::check {

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t0) {
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The places workers have been seen at, each given a one-byte number, so a
// state is its eight counts and one byte per worker.
class PlaceTable {
 public:
  // The number of `p`; -1 when there are already 256 places.
  int IdOf(const Place& p) {
    const std::uint64_t k = Pack(p);
    auto it = ids_.find(k);
    if (it != ids_.end()) return it->second;
    if (places_.size() == 256) return -1;
    const int id = static_cast<int>(places_.size());
    ids_.emplace(k, id);
    places_.push_back(p);
    return id;
  }
  const Place& PlaceOf(int id) const { return places_[id]; }

 private:
  static std::uint64_t Pack(const Place& p) {
    std::uint64_t k = p.pc;
    for (std::uint8_t l : p.locks) k = (k << 8) | l;
    return k;
  }
  std::unordered_map<std::uint64_t, int> ids_;
  std::vector<Place> places_;
};

// Every state seen, in the order found (which is breadth-first order, so
// the store is also the queue), with the state it was reached from and
// the position of the worker that moved.
class StateStore {
 public:
  explicit StateStore(int keySize) : keySize_(keySize) {
    table_.assign(1 << 16, 0);
  }

  std::uint64_t size() const { return parents_.size(); }
  const std::uint8_t* Key(std::uint64_t i) const {
    return keys_.data() + i * keySize_;
  }
  std::uint32_t Parent(std::uint64_t i) const { return parents_[i]; }
  std::uint8_t Moved(std::uint64_t i) const { return moved_[i]; }
  std::uint64_t Bytes() const {
    return keys_.capacity() + parents_.capacity() * 4 + moved_.capacity() +
           table_.capacity() * 4;
  }

  // Adds the state unless it is known; true when it was new.
  bool Insert(const std::uint8_t* key, std::uint32_t parent,
              std::uint8_t moved) {
    if ((size() + 1) * 2 > table_.size()) Grow();
    const std::size_t mask = table_.size() - 1;
    for (std::size_t at = Hash(key) & mask;; at = (at + 1) & mask) {
      const std::uint32_t slot = table_[at];
      if (slot == 0) {
        keys_.insert(keys_.end(), key, key + keySize_);
        parents_.push_back(parent);
        moved_.push_back(moved);
        table_[at] = static_cast<std::uint32_t>(size());
        return true;
      }
      if (std::memcmp(Key(slot - 1), key, keySize_) == 0) return false;
    }
  }

 private:
  std::size_t Hash(const std::uint8_t* key) const {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (int i = 0; i < keySize_; ++i) {
      h = (h ^ key[i]) * 0x100000001B3ull;
      h ^= h >> 29;
    }
    return static_cast<std::size_t>(h ^ (h >> 32));
  }
  void Grow() {
    std::vector<std::uint32_t> old(table_.size() * 2, 0);
    old.swap(table_);
    const std::size_t mask = table_.size() - 1;
    for (std::uint32_t slot : old) {
      if (slot == 0) continue;
      std::size_t at = Hash(Key(slot - 1)) & mask;
      while (table_[at] != 0) at = (at + 1) & mask;
      table_[at] = slot;
    }
  }

  int keySize_;
  std::vector<std::uint8_t> keys_;
  std::vector<std::uint32_t> parents_;
  std::vector<std::uint8_t> moved_;
  std::vector<std::uint32_t> table_;
};

class Explorer {
 public:
  Explorer(const Model& model, const SearchBounds& bounds)
      : model_(model),
        bounds_(bounds),
        workers_(model.WorkerCount()),
        store_(kSemaphoreCount + workers_) {
    int w = 0;
    for (const StageModel& s : model.stages) {
      stageStart_.push_back(w);
      w += s.threads;
    }
    stageStart_.push_back(w);
    for (int s = 0; s < kStageCount; ++s) {
      for (int i = stageStart_[s]; i < stageStart_[s + 1]; ++i) {
        stageOf_.push_back(s);
      }
    }
  }

  Verdict Run() {
    const auto t0 = Clock::now();
    Verdict v;
    v.search = SearchKind::kExhaustive;
    Machine start = InitialMachine(model_);
    std::vector<std::uint8_t> key(kSemaphoreCount + workers_);
    if (!Encode(start, key.data())) return Beyond(v, t0, Limit::kMemory);
    store_.Insert(key.data(), 0, 0);
    if (Problem p = ProblemIn(model_, start, -1, Outcome::kMoved, bounds_.look);
        p.kind != ProblemKind::kNone) {
      return Found(v, t0, std::move(p), 0, -1);
    }
    Machine m, next;
    bool tooDeep = false;
    for (std::uint64_t i = 0; i < store_.size(); ++i) {
      if ((i & 1023) == 0) {
        const double s = SecondsSince(t0);
        if (bounds_.cancel && bounds_.cancel->load()) {
          return Beyond(v, t0, Limit::kCancelled);
        }
        if (s > bounds_.seconds) return Beyond(v, t0, Limit::kTime);
        if (store_.size() > bounds_.maxStates ||
            store_.Bytes() > bounds_.maxBytes) {
          return Beyond(v, t0, Limit::kMemory);
        }
        if (bounds_.progress && s - lastProgress_ > 0.1) {
          lastProgress_ = s;
          bounds_.progress({store_.size(), 0, s});
        }
      }
      Decode(store_.Key(i), m);
      for (int w = 0; w < workers_; ++w) {
        // Workers of one stage at one place are interchangeable: moving
        // the first of them stands for moving any.
        if (w > stageStart_[stageOf_[w]] &&
            store_.Key(i)[kSemaphoreCount + w] ==
                store_.Key(i)[kSemaphoreCount + w - 1]) {
          continue;
        }
        if (!CanMove(model_, m, w)) continue;
        next = m;
        const Outcome out = Advance(model_, next, w, bounds_.look.refusedRelease);
        ++v.transitions;
        if (out == Outcome::kTooDeep) {
          tooDeep = true;
          continue;
        }
        if (out != Outcome::kMoved) {
          return Found(v, t0, ProblemIn(model_, next, w, out, bounds_.look), i, w);
        }
        // A race is a property of the move, not only of the state: it is
        // reported even when the state was seen before.
        Problem problem = ProblemIn(model_, next, w, out, bounds_.look);
        if (problem.kind == ProblemKind::kRace) {
          return Found(v, t0, std::move(problem), i, w);
        }
        if (!Encode(next, key.data())) return Beyond(v, t0, Limit::kMemory);
        if (!store_.Insert(key.data(), static_cast<std::uint32_t>(i),
                           static_cast<std::uint8_t>(w))) {
          continue;
        }
        if (problem.kind != ProblemKind::kNone) {
          return Found(v, t0, std::move(problem), i, w);
        }
      }
    }
    v.states = store_.size();
    v.seconds = SecondsSince(t0);
    v.exhaustive = !tooDeep;
    v.limit = tooDeep ? Limit::kLockDepth : Limit::kNone;
    return v;
  }

 private:
  // Writes the counts and each worker's place number, each stage's
  // workers sorted; false when the places do not fit in a byte.
  bool Encode(const Machine& m, std::uint8_t* key) {
    std::memcpy(key, m.counts.data(), kSemaphoreCount);
    for (int w = 0; w < workers_; ++w) {
      const int id = places_.IdOf(m.workers[w]);
      if (id < 0) return false;
      key[kSemaphoreCount + w] = static_cast<std::uint8_t>(id);
    }
    for (int s = 0; s < kStageCount; ++s) {
      std::sort(key + kSemaphoreCount + stageStart_[s],
                key + kSemaphoreCount + stageStart_[s + 1]);
    }
    return true;
  }

  void Decode(const std::uint8_t* key, Machine& m) const {
    std::memcpy(m.counts.data(), key, kSemaphoreCount);
    m.workers.resize(workers_);
    for (int w = 0; w < workers_; ++w) {
      m.workers[w] = places_.PlaceOf(key[kSemaphoreCount + w]);
    }
    RecountOwners(m);
  }

  Verdict& Beyond(Verdict& v, Clock::time_point t0, Limit limit) {
    v.states = store_.size();
    v.seconds = SecondsSince(t0);
    v.exhaustive = false;
    v.limit = limit;
    return v;
  }

  // The problem reached by moving worker position `w` of state `from`
  // (none for the initial state): the schedule is rebuilt with each
  // worker's own slot by replaying the moves from the start.
  Verdict& Found(Verdict& v, Clock::time_point t0, Problem problem,
                 std::uint64_t from, int w) {
    std::vector<std::uint8_t> moves;  // positions, last first
    if (w >= 0) moves.push_back(static_cast<std::uint8_t>(w));
    std::vector<std::uint64_t> states;  // the state each move starts from
    if (w >= 0) states.push_back(from);
    for (std::uint64_t i = from; i != 0; i = store_.Parent(i)) {
      moves.push_back(store_.Moved(i));
      states.push_back(store_.Parent(i));
    }
    std::reverse(moves.begin(), moves.end());
    std::reverse(states.begin(), states.end());
    Machine m = InitialMachine(model_);
    Outcome last = Outcome::kMoved;
    int lastWorker = -1;
    for (std::size_t k = 0; k < moves.size(); ++k) {
      // The worker at that position has this place; the same place is
      // held by some worker of the same stage in the real run.
      const std::uint8_t placeId = store_.Key(states[k])[kSemaphoreCount + moves[k]];
      const int s = stageOf_[moves[k]];
      int real = -1;
      for (int x = stageStart_[s]; x < stageStart_[s + 1]; ++x) {
        if (places_.IdOf(m.workers[x]) == placeId) {
          real = x;
          break;
        }
      }
      last = Advance(model_, m, real, bounds_.look.refusedRelease);
      lastWorker = real;
      v.schedule.push_back({RefOf(model_, real)});
    }
    // The problem again, worded for the real slots.
    v.problem = w >= 0 ? ProblemIn(model_, m, lastWorker, last, bounds_.look) : problem;
    v.final = m;
    v.positions = PositionsOf(model_, m);
    v.states = store_.size();
    v.seconds = SecondsSince(t0);
    v.exhaustive = true;
    return v;
  }

  const Model& model_;
  const SearchBounds& bounds_;
  int workers_;
  std::vector<int> stageStart_;
  std::vector<int> stageOf_;
  PlaceTable places_;
  StateStore store_;
  double lastProgress_ = 0;
};

}  // namespace

Verdict SearchExhaustively(const Model& model, const SearchBounds& bounds) {
  Explorer e(model, bounds);
  return e.Run();
}

}  // namespace varnel::check
