#include "port/sim_env.h"

#include <limits>

#include "port/baton_scheduler.h"
#include "port/clock.h"

namespace varnel::port {

SimEnv::SimEnv()
    : EnvCore(std::make_unique<SimClock>(),
              std::make_unique<BatonScheduler>()) {
  simClock_ = &static_cast<SimClock&>(clock());
  baton_ = &static_cast<BatonScheduler&>(scheduler());
}

SimEnv::~SimEnv() {
  Shutdown();
}

std::int64_t SimEnv::NowMs() const {
  return simClock_->Ms();
}

bool SimEnv::Step(std::int64_t limitMs) {
  if (baton_->Step(*this) != BatonScheduler::StepKind::kNone) {
    ++steps_;
    return true;
  }
  std::int64_t nextUs = 0;
  if (baton_->NextWakeUp(*this, simClock_->NowUs(), &nextUs) &&
      nextUs <= limitMs * 1000) {
    simClock_->SetMs(nextUs / 1000);
    ++steps_;
    return true;
  }
  return false;
}

bool SimEnv::StepOnce() {
  return Step(std::numeric_limits<std::int64_t>::max() / 1000);
}

bool SimEnv::RunToStep(std::uint64_t step) {
  while (steps_ < step)
    if (!StepOnce()) return false;
  return true;
}

void SimEnv::RunFor(std::int64_t ms) {
  const std::int64_t target = NowMs() + ms;
  while (Step(target)) {
  }
  simClock_->SetMs(target);
}

bool SimEnv::RunUntil(const std::function<bool()>& done, std::int64_t maxMs) {
  const std::int64_t target = NowMs() + maxMs;
  if (done()) return true;
  while (Step(target)) {
    if (done()) return true;
  }
  simClock_->SetMs(target);
  return done();
}

}  // namespace varnel::port
