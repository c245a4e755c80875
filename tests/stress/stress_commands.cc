/*
 * Takes one user command through its steps: draw it among the enabled buttons, carry it out, write
 * its trace line, then update the run facts and check what it left behind. RunFacts is the
 * harness's own idea of the phase, kept through everStarted, workersAlive, paused and cutsStand,
 * and the button checks compare the window with it. LearnFromCommand must therefore follow each
 * CarryOut before the phase buttons are checked, or they are held against the previous phase.
 */
#include "stress_commands.h"

namespace varnel::stress {

const CommandInfo* DrawEnabledCommand(CommandScene& scene,
                                      StressRandom& random) {
  int total = 0;
  for (const CommandInfo& c : kCommands)
    if (scene.view.Enabled(c.button)) total += c.weight;
  // Must come before the draw: Between(0, -1) would have a span of 0 and divide by it.
  if (total == 0) {
    scene.checker.Fail("every command button is disabled", "");
    return nullptr;
  }
  // Each enabled command owns as many values as its weight. With Start (6) and Parameter settings
  // (2) enabled, the total is 8: 0 to 5 give Start, while 6 drops to 0 at Start, which is not yet
  // negative, and to -2 at Parameter settings, which is taken.
  std::int64_t pick = random.Between(0, total - 1);
  for (const CommandInfo& c : kCommands) {
    if (!scene.view.Enabled(c.button)) continue;
    pick -= c.weight;
    if (pick < 0) return &c;
  }
  // Reached only if a button changed between the two passes, since pick starts below the total of
  // the weights.
  return nullptr;
}

void CarryOut(const CommandInfo& c, RunControl& control, StressView& view) {
  view.SetInCommand(true);
  switch (c.command) {
    case Command::kStart:
      control.Start();
      break;
    case Command::kPause:
      control.Pause();
      break;
    case Command::kContinue:
      control.Continue();
      break;
    case Command::kEnd:
      control.End();
      break;
    case Command::kReset:
      control.Reset();
      break;
    case Command::kSettings:
      control.Settings();
      break;
  }
  view.SetInCommand(false);
}

std::string CommandLine(const CommandInfo& c, const CommandScene& scene,
                        bool withCounts) {
  std::string line = c.name;
  // Only these two ask for input; after another command lastAction() may still hold an older
  // dialog's answer.
  if (c.command == Command::kStart || c.command == Command::kSettings)
    line += " (" + scene.dialogs.lastAction() + ")";
  line += " [put";
  for (const BufferState& b : scene.state.buffers)
    line += " " + std::to_string(b.putCount.load());
  if (withCounts) {
    line += ", count";
    for (const BufferState& b : scene.state.buffers)
      line += " " + std::to_string(b.count);
  }
  return line + "]";
}

bool LearnFromCommand(const CommandInfo& c, CommandScene& scene,
                      std::vector<port::WorkerInfo> endedWorkers) {
  PipelineState& state = scene.state;
  StressView& view = scene.view;
  PipelineChecker& checker = scene.checker;
  RunFacts& facts = scene.facts;
  if (!scene.dialogs.violation().empty())
    checker.Fail(scene.dialogs.violation(), c.name);

  switch (c.command) {
    case Command::kStart:
      // A Start that began a run disables its button, so an enabled one means the facts of the
      // previous phase still hold and must stay untouched.
      if (view.Enabled(kStartButton)) return false;  // input source declined
      facts.everStarted = true;
      facts.workersAlive = true;
      facts.paused = false;
      facts.cutsStand = false;
      facts.stoppedAtEnd.clear();
      facts.workersCreated = 0;
      // One stage without a thread or one buffer without a place can block the whole pipeline, so
      // a single zero turns the stall check off for this run.
      facts.mustMove = true;
      for (const StageState& s : state.stages) {
        facts.workersCreated += s.threadCount;
        facts.mustMove = facts.mustMove && s.threadCount > 0;
      }
      for (int i = 0; i < kBufferCount; ++i) {
        facts.capacity[i] = state.buffers[i].capacity;
        facts.mustMove = facts.mustMove && facts.capacity[i] > 0;
      }
      // Stays null for random characters and for the missing file, where there are no known items
      // to compare with.
      facts.file = state.inputMode == InputMode::FromFile &&
                           state.inputFilePath == scene.file.path()
                       ? &scene.file
                       : nullptr;
      // The checks for an unchanged state set while nothing ran must be lifted, as workers move
      // again.
      checker.Thaw();
      return true;
    case Command::kPause:
      if (facts.workersAlive) facts.paused = true;
      return false;
    case Command::kContinue:
      if (facts.workersAlive) facts.paused = false;
      if (facts.workersAlive) checker.Thaw();
      return false;
    case Command::kEnd:
      if (!facts.workersAlive) return false;
      facts.workersAlive = false;
      // Transfers cut short by End may leave lists and item numbers apart; this stands until Reset
      // or the next Start clears it.
      facts.cutsStand = true;
      facts.stoppedAtEnd = std::move(endedWorkers);
      if (facts.workersCreated > 0 &&
          view.Text(state.totalLabel) != "总线程个数：0")
        checker.Fail("total label after End: " + view.Text(state.totalLabel),
                     c.name);
      if (view.Text(state.waitingLabel) != "等待/阻塞线程数：0" ||
          view.Text(state.runningLabel) != "运行线程数：0")
        checker.Fail(
            "thread labels after End: " + view.Text(state.waitingLabel) + ", " +
                view.Text(state.runningLabel),
            c.name);
      if (scene.dialogs.resultsShown() == 0)
        checker.Fail("End showed no results dialog", c.name);
      return false;
    case Command::kReset:
      facts.cutsStand = false;
      // Read from the state instead of assumed, so the next run's item numbers are judged from
      // wherever the counter stands now.
      facts.firstItemId = state.nextItemId.load();
      for (int id : {kBuffer1List, kBuffer2List, kBuffer3List, kBuffer4List})
        if (view.Entries(id) != 0)
          checker.Fail("a list is not empty after Reset", c.name);
      if (state.fileReadPos != 0 || state.runTimeMs.load() != 0)
        checker.Fail("fileReadPos or runTimeMs not zero after Reset", c.name);
      // Before the first Start the window need not show the idle set, which is defined only once a
      // run has begun.
      if (facts.everStarted) CheckButtons(scene, kIdleButtons, "idle", c.name);
      return false;
    case Command::kSettings:
      // The scripted dialog does not set this mark itself, so it shows that the command did;
      // ShowInputSource relies on it to keep these settings.
      if (state.paramsSet != 1)
        checker.Fail("paramsSet clear after Parameter settings", c.name);
      return false;
  }
  return false;
}

void CheckButtons(CommandScene& scene, const ButtonSet& expected,
                  const char* phase, const std::string& where) {
  for (int i = 0; i < kCommandCount; ++i) {
    if (scene.view.Enabled(kCommands[i].button) == expected[i]) continue;
    scene.checker.Fail(std::string(kCommands[i].name) + " is " +
                           (expected[i] ? "disabled" : "enabled") + " in the " +
                           phase + " phase",
                       where);
    // One wrong button is enough to report.
    return;
  }
}

// Checks nothing before the first Start, nor between a Reset and the next Start, when neither flag
// is set; LearnFromCommand checks the idle buttons at the Reset itself.
void CheckPhaseButtons(CommandScene& scene, const std::string& where) {
  const RunFacts& f = scene.facts;
  if (!f.everStarted) return;
  if (f.workersAlive)
    CheckButtons(scene, f.paused ? kPausedButtons : kRunningButtons,
                 f.paused ? "paused" : "running", where);
  else if (f.cutsStand)
    CheckButtons(scene, kEndedButtons, "ended", where);
}

}  // namespace varnel::stress
