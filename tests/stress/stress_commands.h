#pragma once

// The commands of the main window as the stress issues them: the buttons
// each phase enables, drawing a command a user could click, carrying it out,
// and what the harness learns from it and checks right after it. Shared by
// the runs on the simulated clock and on real threads.

#include <array>
#include <string>
#include <vector>

#include "control_ids.h"
#include "item_file.h"
#include "pipeline_checker.h"
#include "pipeline_state.h"
#include "port/env.h"
#include "run_control.h"
#include "scripted_dialogs.h"
#include "stress_random.h"
#include "stress_view.h"

namespace varnel::stress {

enum class Command { kStart, kPause, kContinue, kEnd, kReset, kSettings };

struct CommandInfo {
  Command command;
  int button;
  const char* name;
  int weight;  // its share when drawn among the enabled ones
};

inline constexpr int kCommandCount = 6;

// In the order of Command.
inline constexpr CommandInfo kCommands[kCommandCount] = {
    {Command::kStart, kStartButton, "Start", 6},
    {Command::kPause, kPauseButton, "Pause", 4},
    {Command::kContinue, kContinueButton, "Continue", 6},
    {Command::kEnd, kEndButton, "End", 1},
    {Command::kReset, kResetButton, "Reset", 6},
    {Command::kSettings, kSettingsButton, "Parameter settings", 2},
};

inline const CommandInfo& CommandOf(Command c) {
  return kCommands[static_cast<int>(c)];
}

// The buttons a phase enables once a run has begun, in the order of
// kCommands: Start, Pause, Continue, End, Reset, Parameter settings.
using ButtonSet = std::array<bool, kCommandCount>;
inline constexpr ButtonSet kRunningButtons = {false, true,  false,
                                              true,  false, false};
inline constexpr ButtonSet kPausedButtons = {false, false, true,
                                             false, false, false};
inline constexpr ButtonSet kEndedButtons = {false, false, false,
                                            false, true,  true};
inline constexpr ButtonSet kIdleButtons = {true,  false, false,
                                           false, false, true};

// Everything a command touches and what the harness knows of the run.
struct CommandScene {
  PipelineState& state;
  StressView& view;
  ScriptedDialogs& dialogs;
  PipelineChecker& checker;
  RunFacts& facts;
  const ItemFile& file;
};

// One of the commands whose button is enabled, drawn by weight; null, with a
// failure, when every button is disabled.
const CommandInfo* DrawEnabledCommand(CommandScene& scene,
                                      StressRandom& random);

// Carries out `c` through the window's handlers; the view calls made
// meanwhile are the command's own.
void CarryOut(const CommandInfo& c, RunControl& control, StressView& view);

// The trace line of a command just carried out: the dialogs' answers and the
// put counters, and the counts when `withCounts` (on real threads they may
// only be read while nothing moves).
std::string CommandLine(const CommandInfo& c, const CommandScene& scene,
                        bool withCounts);

// Learns from the command just carried out and checks what it must leave
// behind. `endedWorkers`: for End, the places of the workers it stopped.
// Returns true when a Start began a run.
bool LearnFromCommand(const CommandInfo& c, CommandScene& scene,
                      std::vector<port::WorkerInfo> endedWorkers);

// Checks the enabled buttons against those of `phase`.
void CheckButtons(CommandScene& scene, const ButtonSet& expected,
                  const char* phase, const std::string& where);
// Checks the enabled buttons against those of the run's current phase.
void CheckPhaseButtons(CommandScene& scene, const std::string& where);

}  // namespace varnel::stress
