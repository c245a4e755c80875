#pragma once

// Plays the commands of a run script on a SimEnv: each one is given after
// exactly the step, and at exactly the clock time, it was given at, so the
// run repeats event for event. The run must have been started with the
// script's configuration on a fresh SimEnv.

#include <cstdint>

#include "port/sim_env.h"
#include "replay/run_script.h"
#include "run_control.h"

namespace varnel::replay {

class ScriptPlayer {
 public:
  ScriptPlayer(const RunScript& script, port::SimEnv& env, RunControl& control)
      : script_(script), env_(env), control_(control) {}

  // Runs until the simulated clock reads `ms`, or until the script's End.
  void RunTo(std::int64_t ms);
  // One step: the command due at this very step if there is one, or one
  // step of the clock. False when nothing can happen any more.
  bool StepOnce();

  // Every command has been given.
  bool done() const { return next_ >= script_.commands.size(); }
  bool ended() const { return ended_; }
  // How many commands have been given.
  std::size_t given() const { return next_; }

  // Gives a command as the program does: the run commands, and after End
  // the stopped workers unwind at once.
  static void Give(Command c, port::SimEnv& env, RunControl& control);

 private:
  // Gives the next command at its step, which the Env has reached.
  void GiveNext();

  const RunScript& script_;
  port::SimEnv& env_;
  RunControl& control_;
  std::size_t next_ = 0;
  bool ended_ = false;
};

}  // namespace varnel::replay
