#pragma once

// An Env on a clock that tests control. Workers are real threads, but only
// one of them runs at a time, chosen by a fixed rule (BatonScheduler), and
// the clock moves only when every worker is parked and no view call can be
// carried out: a run of minutes takes milliseconds and every outcome is the
// same on every machine.
//
// The thread that drives it (RunFor, RunUntil, Settle) plays the window
// thread: it carries out the workers' view calls itself, before any worker
// runs. Commands (Suspend, Stop, ...) are given between driver calls.
//
// Scheduling rule: pending view calls first, oldest first; then the ready
// worker that parked earliest; when none is ready, the clock jumps to the
// nearest wake-up time.

#include <cstdint>
#include <functional>

#include "port/env_core.h"

namespace varnel::port {

class BatonScheduler;
class SimClock;

class SimEnv final : public EnvCore {
 public:
  SimEnv();
  ~SimEnv() override;

  // Runs until `ms` simulated milliseconds have passed.
  void RunFor(std::int64_t ms);
  // Runs until `done` returns true (checked before the first step and after
  // every step) or `maxMs` simulated milliseconds have passed. Returns
  // whether `done` became true.
  bool RunUntil(const std::function<bool()>& done, std::int64_t maxMs);
  // Runs everything that can happen without the clock moving.
  void Settle() { RunFor(0); }

  // Whether the workers started from now on, and the thread while it
  // drives, stay on the processor the caller runs on now: a hand-over
  // then never wakes a thread on another processor, which makes a long
  // run several times faster. The outcome is the same either way.
  void KeepOnOneProcessor(bool on);

  // Exactly one step (a view call, one worker's move to its next
  // checkpoint, or a jump of the clock to the nearest wake-up), however far
  // ahead that wake-up lies. False when nothing can ever happen.
  bool StepOnce();
  // Steps until steps() reaches `step`; false if nothing could happen
  // before.
  bool RunToStep(std::uint64_t step);

  std::int64_t NowMs() const;
  // Scheduling steps taken so far (a view call, a worker's slice or a jump
  // of the clock each count one).
  std::uint64_t steps() const { return steps_; }

 private:
  // One step that can happen no later than `limitMs`, with up to `chain`
  // worker slices following it at once; false if none.
  bool Step(std::int64_t limitMs, std::uint64_t chain);

  // Worker slices RunFor lets follow one another without the driver; the
  // driver looks at nothing between them, so the run is the same.
  static constexpr std::uint64_t kChain = 1000;

  SimClock* simClock_ = nullptr;     // owned by the core
  BatonScheduler* baton_ = nullptr;  // owned by the core
  std::uint64_t steps_ = 0;          // touched by the driving thread only
  int processor_ = -1;               // likewise
};

}  // namespace varnel::port
