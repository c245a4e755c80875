#pragma once

// The Env the program runs on: one OS thread per worker, each running
// whenever it can (FreeRunningScheduler), on the real clock.

#include <memory>

#include "port/clock.h"
#include "port/env_core.h"

namespace varnel::port {

class ThreadEnv final : public EnvCore {
 public:
  ThreadEnv();
  // On `clock` instead of the real clock. Its readings must be the real
  // clock's (timed waits are made on the steady clock); only the deadlines
  // of sleeps may differ, as when tests and benchmarks shorten every
  // pause and hold.
  explicit ThreadEnv(std::unique_ptr<Clock> clock);
  ~ThreadEnv() override;  // stops every worker and joins every thread
};

}  // namespace varnel::port
