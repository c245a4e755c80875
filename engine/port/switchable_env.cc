#include "port/switchable_env.h"

#include <algorithm>

namespace varnel::port {

bool SwitchableEnv::Select(Env& next) {
  if (&next == &target()) return true;
  const Snapshot now = target().Inspect();
  const bool anyAlive = std::any_of(
      now.workers.begin(), now.workers.end(),
      [](const WorkerInfo& w) { return w.block != Block::kExited; });
  if (anyAlive) return false;
  // The Env left behind keeps no hook that outlives the window.
  target().SetCallPostedHook(nullptr);
  next.SetCallPostedHook(hook_);
  Retarget(next);
  return true;
}

void SwitchableEnv::SetCallPostedHook(std::function<void()> hook) {
  hook_ = hook;
  target().SetCallPostedHook(std::move(hook));
}

}  // namespace varnel::port
