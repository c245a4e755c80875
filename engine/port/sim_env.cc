#include "port/sim_env.h"

#include <limits>

namespace varnel::port {

bool SimEnv::Step(std::int64_t limitMs) {
  std::unique_lock<std::mutex> lk(mu_);
  if (RunOnePendingCall(&lk)) {
    ++steps_;
    return true;
  }
  Worker* pick = nullptr;
  for (auto& w : workers_) {
    if (w->exited || w->block == port::Block::kRunning) continue;
    if (!Ready(*w)) continue;
    if (pick == nullptr || w->parkSeq < pick->parkSeq) pick = w.get();
  }
  if (pick != nullptr) {
    baton_ = pick;
    pick->cv.notify_one();
    schedulerCv_.wait(lk, [&] { return baton_ == nullptr; });
    ++steps_;
    return true;
  }
  std::int64_t next = std::numeric_limits<std::int64_t>::max();
  for (auto& w : workers_) {
    if (w->exited || w->suspended || w->stopped) continue;
    if (w->block == port::Block::kSleeping && w->wakeAtMs > simNowMs_)
      next = std::min(next, w->wakeAtMs);
  }
  if (next <= limitMs) {
    simNowMs_ = next;
    ++steps_;
    return true;
  }
  return false;
}

void SimEnv::RunFor(std::int64_t ms) {
  const std::int64_t target = NowMs() + ms;
  while (Step(target)) {
  }
  simNowMs_ = target;
}

bool SimEnv::RunUntil(const std::function<bool()>& done, std::int64_t maxMs) {
  const std::int64_t target = NowMs() + maxMs;
  if (done()) return true;
  while (Step(target)) {
    if (done()) return true;
  }
  simNowMs_ = target;
  return done();
}

}  // namespace varnel::port
