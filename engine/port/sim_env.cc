/*
 * Drives workers and a simulated clock from the calling thread. StepOnce, RunToStep, RunFor and
 * RunUntil all come down to Step, which lets the scheduler run something first and moves the clock
 * only when nothing ran. They differ in time limit, in chaining and in when they stop.
 */
#include "port/sim_env.h"

#include <limits>

#include "port/baton_scheduler.h"
#include "port/clock.h"
#include "port/one_processor.h"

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

bool SimEnv::Step(std::int64_t limitMs, std::uint64_t chain) {
  std::uint64_t slices = 0;
  if (baton_->Step(*this, chain, &slices) != BatonScheduler::StepKind::kNone) {
    steps_ += slices;
    return true;
  }
  std::int64_t nextUs = 0;
  // The limit is inclusive: with limitMs 50, a wake-up at 50,000 us is taken and one at 50,001 is
  // not.
  if (baton_->NextWakeUp(*this, simClock_->NowUs(), &nextUs) &&
      nextUs <= limitMs * 1000) {
    simClock_->SetMs(nextUs / 1000);
    ++steps_;
    return true;
  }
  return false;
}

void SimEnv::KeepOnOneProcessor(bool on) {
  processor_ = on ? CurrentProcessor() : -1;
  baton_->KeepWorkersOn(*this, processor_);
}

bool SimEnv::StepOnce() {
  ProcessorPin pin(processor_);
  // Divided by 1000 so that limitMs * 1000 in Step cannot overflow.
  return Step(std::numeric_limits<std::int64_t>::max() / 1000, 0);
}

bool SimEnv::RunToStep(std::uint64_t step) {
  ProcessorPin pin(processor_);
  while (steps_ < step)
    if (!Step(std::numeric_limits<std::int64_t>::max() / 1000, 0)) return false;
  return true;
}

void SimEnv::RunFor(std::int64_t ms) {
  ProcessorPin pin(processor_);
  const std::int64_t target = NowMs() + ms;
  while (Step(target, kChain)) {
  }
  // The last wake-up may come before the target: in a run from 0 to 50 ms with one at 30, this
  // covers the last 20.
  simClock_->SetMs(target);
}

bool SimEnv::RunUntil(const std::function<bool()>& done, std::int64_t maxMs) {
  ProcessorPin pin(processor_);
  const std::int64_t target = NowMs() + maxMs;
  if (done()) return true;
  // A chain of 0 gives `done` its look after every step.
  while (Step(target, 0)) {
    if (done()) return true;
  }
  simClock_->SetMs(target);
  return done();
}

}  // namespace varnel::port
