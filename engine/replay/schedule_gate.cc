#include "replay/schedule_gate.h"

#include "stage_route.h"

namespace varnel::replay {

ScheduleGate::ScheduleGate(std::vector<ScheduledMove> schedule)
    : schedule_(std::move(schedule)) {}

int ScheduleGate::Index(StageId stage, int slot) const {
  const int s = static_cast<int>(stage);
  if (slot < 0 || first_[s] + slot >= first_[s + 1]) return -1;
  return first_[s] + slot;
}

void ScheduleGate::Prepare(port::Env& env,
                           const std::array<int, kStageCount>& threads) {
  int n = 0;
  for (int s = 0; s < kStageCount; ++s) {
    first_[s] = n;
    n += threads[s];
  }
  first_[kStageCount] = n;
  gates_.clear();
  for (StageId stage : kAllStages) {
    for (int slot = 0; slot < threads[static_cast<int>(stage)]; ++slot) {
      gates_.push_back(env.CreateSemaphore(
          0, 1,
          std::string("schedule ") + StageName(stage) + " #" +
              std::to_string(slot + 1)));
    }
  }
  std::lock_guard<std::mutex> hold(mu_);
  done_ = 0;
  started_.assign(n, false);
  waiting_.assign(n, false);
  since_.assign(n, 0);
  delays_.clear();
}

void ScheduleGate::Arrive(port::Env& env, StageId stage, int slot) {
  const int me = Index(stage, slot);
  if (me < 0) return;  // a worker the schedule does not know moves freely
  std::vector<int> open;
  bool wait = false;
  {
    std::lock_guard<std::mutex> hold(mu_);
    // Arriving again ends the move the worker was let go for.
    if (started_[me] && done_ < schedule_.size()) ++done_;
    started_[me] = true;
    if (done_ >= schedule_.size()) {
      // The schedule is done: whoever waits goes, and nobody waits again.
      for (int w = 0; w < static_cast<int>(waiting_.size()); ++w) {
        if (waiting_[w]) open.push_back(w);
        waiting_[w] = false;
      }
    } else {
      const ScheduledMove& next = schedule_[done_];
      if (next == ScheduledMove{stage, slot}) return;  // my move again
      // The next mover is let go if it waits already; if it has not
      // arrived yet, it finds its turn when it does.
      const int n = Index(next.stage, next.slot);
      if (n >= 0 && waiting_[n]) {
        waiting_[n] = false;
        open.push_back(n);
      }
      waiting_[me] = true;
      wait = true;
      since_[me] = env.ClockMs();
    }
  }
  for (int w : open) env.Release(*gates_[w]);
  if (!wait) return;
  // Whoever lets me go gives my gate its unit, before or after I wait.
  env.Wait(*gates_[me]);
  std::lock_guard<std::mutex> hold(mu_);
  const std::int64_t held = env.ClockMs() - since_[me];
  if (held > 0) delays_.push_back({{stage, slot}, held, since_[me], done_});
}

void ScheduleGate::ArriveIfFirst(port::Env& env, StageId stage, int slot) {
  const int me = Index(stage, slot);
  {
    std::lock_guard<std::mutex> hold(mu_);
    if (me < 0 || started_[me]) return;
  }
  Arrive(env, stage, slot);
}

std::size_t ScheduleGate::MovesDone() const {
  std::lock_guard<std::mutex> hold(mu_);
  return done_;
}

bool ScheduleGate::Done() const {
  std::lock_guard<std::mutex> hold(mu_);
  return done_ >= schedule_.size();
}

std::vector<GateDelay> ScheduleGate::Delays() const {
  std::lock_guard<std::mutex> hold(mu_);
  return delays_;
}

}  // namespace varnel::replay
