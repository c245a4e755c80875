#pragma once

// An Env over a SimEnv that parks a worker for a while in the middle of
// every file access, so that other workers run between the moment it
// starts reading and the moment it is done. On the plain simulation a file
// access never lets anyone else in; with this one, a step that is not
// guarded shows its race.

#include "port/env_wrapper.h"
#include "port/sim_env.h"

namespace varnel::testing {

class InterleavingEnv final : public port::EnvWrapper {
 public:
  explicit InterleavingEnv(port::SimEnv& sim, int pauseMs = 50)
      : EnvWrapper(sim), sim_(sim), pauseMs_(pauseMs) {}

  void Unexcluded(const std::function<void()>& io) override {
    sim_.Sleep(pauseMs_);
    sim_.Unexcluded(io);
    sim_.Sleep(pauseMs_);
  }

 private:
  port::SimEnv& sim_;
  const int pauseMs_;
};

}  // namespace varnel::testing
