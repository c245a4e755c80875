#pragma once

// The invariants of the pipeline, judged from the state, the window and the
// platform layer's view of every worker (Env::Inspect). Each call of Check
// evaluates all that apply to the moment and remembers the first failure.
// On the simulated clock every check sees a standing pipeline; on real
// threads a running pipeline moves while it is checked (RunFacts::moving).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "item_file.h"
#include "pipeline_state.h"
#include "port/env.h"
#include "stress_view.h"

namespace varnel::stress {

// What the harness knows of the run beyond what the state shows.
struct RunFacts {
  bool everStarted = false;   // a confirmed Start has happened
  bool workersAlive = false;  // from a confirmed Start until End
  bool paused = false;
  std::array<std::int32_t, kBufferCount> capacity{};  // at the last Start
  std::int32_t workersCreated = 0;                    // by the last Start
  // Workers as End found them; kept until the next Start, since the ended
  // run's semaphores still count the units they took.
  std::vector<port::WorkerInfo> stoppedAtEnd;
  // End cut transfers short and Reset has not yet cleared what they left.
  bool cutsStand = false;
  // Put reads this file in the current or last run (null otherwise).
  const ItemFile* file = nullptr;
  // The number the first item made since the last Reset got: Reset sets the
  // put counters back, the item numbers go on.
  ItemId firstItemId = 1;
  // The last Start gave every stage a thread and every buffer a place: the
  // pipeline must keep moving while it runs.
  bool mustMove = false;
  // Real threads (ThreadEnv): a Put worker may be seen reading its file, a
  // worker parked where a pause found it outside its waits, a lock handed
  // to a waiter that has not woken yet; End's workers are known by what
  // they were doing when they exited.
  bool realThreads = false;
  // The workers may run while the state is checked (real threads, a run
  // neither paused nor over): only what holds at every moment is judged,
  // from atomic counters, the window and one Inspect snapshot; the plain
  // fields the workers write under their locks are not read at all.
  bool moving = false;
};

class PipelineChecker {
 public:
  PipelineChecker(PipelineState& state, port::Env& env, StressView& view)
      : state_(state), env_(env), view_(view) {}

  // Evaluates every invariant that applies; `where` names the moment.
  void Check(const RunFacts& facts, const std::string& where);
  // Remembers the observable state; while the run is paused or over, every
  // later Check expects it unchanged.
  void Freeze();
  void Thaw() { frozen_ = false; }

  std::uint64_t checks() const { return checks_; }
  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }
  void Fail(const std::string& what, const std::string& where);
  // Counts one check the harness makes itself; fails unless `ok`.
  bool Expect(bool ok, const std::string& what, const std::string& where);

 private:
  struct Fingerprint {
    std::vector<std::int64_t> numbers;
    std::vector<std::string> places;  // worker places and lock owners
    bool operator==(const Fingerprint&) const = default;
  };
  Fingerprint Take(bool withWorkers);

  PipelineState& state_;
  port::Env& env_;
  StressView& view_;
  std::uint64_t checks_ = 0;
  std::string failure_;
  std::string where_;
  bool frozen_ = false;
  bool frozenWithWorkers_ = false;
  Fingerprint fingerprint_;
};

}  // namespace varnel::stress
