#pragma once

// The Env the program runs on: one OS thread per worker, each running
// whenever it can (FreeRunningScheduler), on the real clock.

#include "port/env_core.h"

namespace varnel::port {

class ThreadEnv final : public EnvCore {
 public:
  ThreadEnv();
  ~ThreadEnv() override;  // stops every worker and joins every thread
};

}  // namespace varnel::port
