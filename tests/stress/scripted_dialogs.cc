/*
 * Stands in for the user at each dialog: draws an answer from the random generator shared with the
 * rest of the run, writes it into the pipeline state and keeps a text of it for the trace. Both
 * input dialogs and the results dialog first look for live workers, and the first breach stays in
 * violation_ for LearnFromCommand to hand to the checker. Since the draws come from one sequence,
 * an extra or missing draw here changes everything the seed does afterwards.
 */
#include "scripted_dialogs.h"

namespace varnel::stress {

void ScriptedDialogs::ExpectNoLiveWorker(const char* dialog) {
  for (const port::WorkerInfo& w : env_.Inspect().workers) {
    // A stopped or exited worker may still be listed in the snapshot and does not count as
    // running.
    if (w.stopped || w.block == port::Block::kExited) continue;
    if (violation_.empty())
      violation_ =
          std::string(dialog) + " opened while worker " + w.name + " is alive";
  }
}

void ScriptedDialogs::ShowInputSource() {
  ExpectNoLiveWorker("input-source dialog");
  if (random_.Percent(12)) {  // "取消"
    state_.startConfirmed = 0;
    lastAction_ = "input source declined";
    return;
  }
  // Of the answers not declined, 45 in 100 are random characters, 47 the item file (45 to 91) and
  // 8 the missing file.
  const int pick = static_cast<int>(random_.Between(0, 99));
  if (pick < 45) {
    state_.inputMode = InputMode::RandomChar;
    lastAction_ = "random characters";
  } else if (pick < 92) {
    state_.inputMode = InputMode::FromFile;
    state_.inputFilePath = itemPath_;
    lastAction_ = "file";
  } else {
    state_.inputMode = InputMode::FromFile;
    state_.inputFilePath = missingPath_;
    lastAction_ = "missing file";
  }
  // Its OK opens the settings dialog unless they were set from the main
  // window, and clears that mark; the settings dialog's buttons confirm.
  if (!state_.paramsSet) {
    ApplyRandomSettings();
    state_.startConfirmed = 1;
  }
  // Settings made from the main window thus serve one Start; the next one draws settings again
  // unless Settings comes first.
  state_.paramsSet = 0;
}

void ScriptedDialogs::ShowSettings() {
  ExpectNoLiveWorker("settings dialog");
  lastAction_ = "settings";
  ApplyRandomSettings();
  state_.startConfirmed = 1;
}

void ScriptedDialogs::ApplyRandomSettings() {
  // The old values stay, yet both callers still confirm the start, as keeping the settings is a
  // valid answer.
  if (random_.Percent(15)) {  // closed without applying
    lastAction_ += ", settings kept";
    return;
  }
  const int minimum = healthy_ ? 1 : 0;
  for (StageState& s : state_.stages) {
    // Edge values are drawn more often than their share.
    const int roll = static_cast<int>(random_.Between(0, 9));
    // Roll 2 spreads over the full range and rolls 3 to 9 stop at 4 threads, while rolls 0 and 1
    // below take the two ends without a further draw.
    const int most = roll == 2 ? kMaxStageThreads : 4;  // keeps runs short
    s.threadCount =
        roll == 0   ? minimum
        : roll == 1 ? kMaxStageThreads
                    : static_cast<std::int32_t>(random_.Between(minimum, most));
    const int pace = static_cast<int>(random_.Between(0, 9));
    s.speedMs = pace < 3   ? 0
                : pace < 7 ? static_cast<std::int32_t>(random_.Between(1, 600))
                : pace < 9 ? static_cast<std::int32_t>(random_.Between(0, 5000))
                           : 5000;
  }
  for (BufferState& b : state_.buffers) {
    const int roll = static_cast<int>(random_.Between(0, 9));
    b.capacity = roll == 0 ? minimum
                 : roll == 1
                     ? 20
                     : static_cast<std::int32_t>(random_.Between(minimum, 20));
  }
  std::string summary = ", threads";
  for (const StageState& s : state_.stages)
    summary += " " + std::to_string(s.threadCount);
  summary += ", capacities";
  for (const BufferState& b : state_.buffers)
    summary += " " + std::to_string(b.capacity);
  summary += ", pauses";
  for (const StageState& s : state_.stages)
    summary += " " + std::to_string(s.speedMs);
  lastAction_ += summary;
}

void ScriptedDialogs::ShowResults() {
  ++resultsShown_;
  for (const port::WorkerInfo& w : env_.Inspect().workers) {
    if (!w.stopped && w.block != port::Block::kExited && violation_.empty())
      violation_ =
          "results dialog opened while worker " + w.name + " still runs";
  }
  // An item must be produced before it is consumed, so consumed may lie anywhere from 0 to
  // produced, with the difference still inside the pipeline.
  const std::int32_t produced = ProducedTotal(state_);
  const std::int32_t consumed = ConsumedTotal(state_);
  if ((consumed < 0 || consumed > produced) && violation_.empty())
    violation_ = "results show produced " + std::to_string(produced) +
                 ", consumed " + std::to_string(consumed);
}

}  // namespace varnel::stress
