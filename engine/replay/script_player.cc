#include "replay/script_player.h"

#include <algorithm>

namespace varnel::replay {

void ScriptPlayer::Give(Command c, port::SimEnv& env, RunControl& control) {
  switch (c) {
    case Command::kPause:
      control.Pause();
      break;
    case Command::kContinue:
      control.Continue();
      break;
    case Command::kEnd:
      control.End();
      env.Settle();
      break;
  }
}

void ScriptPlayer::GiveNext() {
  const CommandAt& a = script_.commands[next_];
  // The clock may have moved on past the last step without a step (the
  // end of a slice of time). No step can fall in between: the recording
  // run would have taken it first. A command given between two steps of
  // one moment must not let the rest of that moment run first.
  if (a.ms > env_.NowMs()) env_.RunFor(a.ms - env_.NowMs());
  Give(a.command, env_, control_);
  ended_ = a.command == Command::kEnd;
  ++next_;
}

bool ScriptPlayer::StepOnce() {
  if (ended_) return false;
  if (next_ < script_.commands.size() &&
      script_.commands[next_].step == env_.steps()) {
    GiveNext();
    return true;
  }
  return env_.StepOnce();
}

void ScriptPlayer::RunTo(std::int64_t ms) {
  while (!ended_ && next_ < script_.commands.size() &&
         script_.commands[next_].ms <= ms) {
    env_.RunToStep(script_.commands[next_].step);
    GiveNext();
  }
  if (!ended_) env_.RunFor(std::max<std::int64_t>(0, ms - env_.NowMs()));
}

}  // namespace varnel::replay
