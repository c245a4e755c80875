#pragma once

// The Env the program runs on: real threads, or the simulated clock the
// user chose, switched only between runs. Every call goes to the Env
// selected now; the view-call hook is given to each Env when it is
// selected, so the window hears of calls whichever Env runs.

#include <functional>

#include "port/env_wrapper.h"

namespace varnel::port {

class SwitchableEnv final : public EnvWrapper {
 public:
  explicit SwitchableEnv(Env& initial) : EnvWrapper(initial) {}

  // Makes `next` the Env of the next run. Only while no worker of the
  // present one is alive (between runs); false, changing nothing, else.
  // Window thread only.
  bool Select(Env& next);

  void SetCallPostedHook(std::function<void()> hook) override;

 private:
  std::function<void()> hook_;  // window thread only
};

}  // namespace varnel::port
