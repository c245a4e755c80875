#include "stress_run.h"

#include <deque>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

#include "control_ids.h"
#include "item_file.h"
#include "pipeline_checker.h"
#include "pipeline_state.h"
#include "port/sim_env.h"
#include "run_control.h"
#include "scripted_dialogs.h"
#include "stress_random.h"
#include "stress_view.h"
#include "view_binding.h"

namespace varnel::stress {

namespace {

using port::Activity;
using port::Block;

// A healthy pipeline completes some transfer within a few pauses of 5 s;
// a minute of running time without one is a stall.
constexpr std::int64_t kStallMs = 60'000;
// Scheduling steps allowed per simulated millisecond of a drive, far above
// what the busiest configuration takes (about one step per 2 ms): more means
// the workers keep running without the clock moving.
constexpr std::uint64_t kStepsPerMs = 5;
constexpr std::uint64_t kStepSlack = 20'000;
constexpr std::size_t kTraceKept = 40;

enum class Command { kStart, kPause, kContinue, kEnd, kReset, kSettings };

struct CommandInfo {
  Command command;
  int button;
  const char* name;
  int weight;
};

constexpr CommandInfo kCommands[] = {
    {Command::kStart, kIdcStart, "Start", 6},
    {Command::kPause, kIdcPause, "Pause", 4},
    {Command::kContinue, kIdcContinue, "Continue", 6},
    {Command::kEnd, kIdcEnd, "End", 1},
    {Command::kReset, kIdcReset, "Reset", 6},
    {Command::kSettings, kIdcSettings, "Parameter settings", 2},
};

// Buttons of each phase once a run has begun: Start, Pause, Continue, End,
// Reset, Parameter settings.
constexpr bool kRunningButtons[] = {false, true, false, true, false, false};
constexpr bool kPausedButtons[] = {false, false, true, false, false, false};
constexpr bool kEndedButtons[] = {false, false, false, false, true, true};
constexpr bool kIdleButtons[] = {true, false, false, false, false, true};

class SeedRun {
 public:
  SeedRun(std::uint64_t seed, const std::string& workDir, bool verbose,
          StressProgress* progress)
      : seed_(seed),
        verbose_(verbose),
        progress_(progress),
        random_(seed),
        healthy_(random_.Percent(50)),
        file_(workDir + "/items-" + std::to_string(seed) + ".txt", random_),
        view_(state_),
        env_(std::make_unique<port::SimEnv>()),
        dialogs_(state_, *env_, random_, file_.path(),
                 workDir + "/no-such-file-" + std::to_string(seed), healthy_),
        control_(std::make_unique<RunControl>(state_, *env_, view_, dialogs_)),
        checker_(state_, *env_, view_) {
    BindWindowControls(state_);
  }

  StressOutcome Run();

 private:
  void Note(const std::string& line);
  // Runs the simulation until `reached` holds or `maxMs` pass, with a
  // watchdog on scheduling steps; false once a check has failed.
  bool Drive(const std::function<bool(const port::Snapshot&)>& reached,
             std::int64_t maxMs, const std::string& what);
  void AdvanceToRandomMoment();
  void IssueRandomCommand();
  void Issue(const CommandInfo& c);
  void CheckButtons(const bool (&expected)[6], const char* phase);
  void CheckNow(const std::string& where);
  void Finish();
  bool AnyWorker(const port::Snapshot& s,
                 const std::function<bool(const port::WorkerInfo&)>& p) const;

  const std::uint64_t seed_;
  const bool verbose_;
  StressProgress* progress_;
  StressRandom random_;
  const bool healthy_;
  ItemFile file_;
  PipelineState state_;
  StressView view_;
  std::unique_ptr<port::SimEnv> env_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<RunControl> control_;
  PipelineChecker checker_;

  RunFacts facts_;
  bool healthyRun_ = false;
  std::int64_t progressMark_ = -1;
  std::int64_t stalledMs_ = 0;
  std::uint64_t commands_ = 0;
  std::uint64_t steps_ = 0;
  std::int64_t simulatedMs_ = 0;
  std::deque<std::string> trace_;
};

void SeedRun::Note(const std::string& line) {
  const std::string stamped =
      "t=" + std::to_string(env_->NowMs()) + "ms " + line;
  if (verbose_) std::cout << "  " << stamped << "\n";
  trace_.push_back(stamped);
  if (trace_.size() > kTraceKept) trace_.pop_front();
  if (progress_ != nullptr) progress_->Set(seed_, stamped);
}

bool SeedRun::AnyWorker(
    const port::Snapshot& s,
    const std::function<bool(const port::WorkerInfo&)>& p) const {
  for (const port::WorkerInfo& w : s.workers)
    if (!w.stopped && w.block != Block::kExited && p(w)) return true;
  return false;
}

bool SeedRun::Drive(const std::function<bool(const port::Snapshot&)>& reached,
                    std::int64_t maxMs, const std::string& what) {
  Note(what);
  const std::uint64_t startSteps = env_->steps();
  const std::int64_t startMs = env_->NowMs();
  const std::uint64_t budget = kStepSlack + kStepsPerMs * maxMs;
  bool runaway = false;
  env_->RunUntil(
      [&] {
        if (env_->steps() - startSteps > budget) {
          runaway = true;
          return true;
        }
        return reached && reached(env_->Inspect());
      },
      maxMs);
  if (runaway) {
    checker_.Fail(std::to_string(budget) + " scheduling steps within " +
                      std::to_string(env_->NowMs() - startMs) +
                      " simulated ms: workers run without the clock moving",
                  what);
    return false;
  }
  // A healthy run that is neither paused nor over must keep moving.
  if (facts_.workersAlive && !facts_.paused && healthyRun_) {
    std::int64_t mark = ConsumedTotal(state_);
    for (const BufferState& b : state_.buffers) mark += b.putCount.load();
    if (mark != progressMark_) {
      progressMark_ = mark;
      stalledMs_ = 0;
    } else {
      stalledMs_ += env_->NowMs() - startMs;
      if (stalledMs_ > kStallMs) {
        checker_.Fail("no transfer completed in " + std::to_string(stalledMs_) +
                          " ms of running although every stage has a "
                          "thread and every buffer a place",
                      what);
        return false;
      }
    }
  }
  return !checker_.failed();
}

void SeedRun::AdvanceToRandomMoment() {
  // While paused or between runs nothing may happen, and the clock jumps
  // straight to the end of a drive, so long drives cost nothing there.
  const std::int64_t maxMs = random_.Between(500, 60'000);
  const auto hold = [this](const port::Snapshot& s) {
    return AnyWorker(s, [](const port::WorkerInfo& w) {
      return w.activity == Activity::kTransferring &&
             w.block == Block::kSleeping;
    });
  };
  switch (random_.Between(0, 9)) {
    case 0:
      Note("at once");
      return;
    case 1:
    case 2:
      Drive(nullptr, random_.Between(0, 3000), "run a little");
      return;
    case 3:
      Drive(nullptr, maxMs, "run " + std::to_string(maxMs) + " ms");
      return;
    case 4:
      Drive(hold, maxMs, "run to a hold");
      return;
    case 5:
      Drive([](const port::Snapshot& s) { return s.pendingViewCalls > 0; },
            maxMs, "run to a pending view call");
      return;
    case 6:
      Drive(
          [this](const port::Snapshot& s) {
            return AnyWorker(s, [](const port::WorkerInfo& w) {
              return w.activity == Activity::kTransferring &&
                     w.block == Block::kViewCall;
            });
          },
          maxMs, "run to a view call under locks");
      return;
    case 7:
      Drive(
          [this](const port::Snapshot& s) {
            return AnyWorker(s, [](const port::WorkerInfo& w) {
              return w.block == Block::kMutex;
            });
          },
          maxMs, "run to a wait for a lock");
      return;
    case 8:
      Drive(
          [this](const port::Snapshot& s) {
            return AnyWorker(s, [](const port::WorkerInfo& w) {
              return w.activity == Activity::kPublishing;
            });
          },
          maxMs, "run to a worker publishing");
      return;
    default:
      Drive(
          [this](const port::Snapshot& s) {
            return AnyWorker(s, [](const port::WorkerInfo& w) {
              return w.activity == Activity::kWaiting &&
                     w.name.rfind("Put", 0) == 0;
            });
          },
          maxMs, "run to a Put waiting with its item");
      return;
  }
}

void SeedRun::CheckButtons(const bool (&expected)[6], const char* phase) {
  for (int i = 0; i < 6; ++i) {
    if (view_.Enabled(kCommands[i].button) == expected[i]) continue;
    checker_.Fail(std::string(kCommands[i].name) + " is " +
                      (expected[i] ? "disabled" : "enabled") + " in the " +
                      phase + " phase",
                  trace_.empty() ? "" : trace_.back());
    return;
  }
}

void SeedRun::CheckNow(const std::string& where) {
  checker_.Check(facts_, where);
  if (facts_.everStarted) {
    if (facts_.workersAlive)
      CheckButtons(facts_.paused ? kPausedButtons : kRunningButtons,
                   facts_.paused ? "paused" : "running");
    else if (facts_.cutsStand)
      CheckButtons(kEndedButtons, "ended");
  }
}

void SeedRun::IssueRandomCommand() {
  int total = 0;
  for (const CommandInfo& c : kCommands)
    if (view_.Enabled(c.button)) total += c.weight;
  if (total == 0) {
    checker_.Fail("every command button is disabled", "");
    return;
  }
  std::int64_t pick = random_.Between(0, total - 1);
  for (const CommandInfo& c : kCommands) {
    if (!view_.Enabled(c.button)) continue;
    pick -= c.weight;
    if (pick < 0) {
      Issue(c);
      return;
    }
  }
}

void SeedRun::Issue(const CommandInfo& c) {
  ++commands_;
  const port::Snapshot before = env_->Inspect();
  view_.SetInCommand(true);
  switch (c.command) {
    case Command::kStart:
      control_->Start();
      break;
    case Command::kPause:
      control_->Pause();
      break;
    case Command::kContinue:
      control_->Continue();
      break;
    case Command::kEnd:
      control_->End();
      break;
    case Command::kReset:
      control_->Reset();
      break;
    case Command::kSettings:
      control_->Settings();
      break;
  }
  view_.SetInCommand(false);
  std::string detail;
  if (c.command == Command::kStart || c.command == Command::kSettings)
    detail = " (" + dialogs_.lastAction() + ")";
  std::string counters = " [put";
  for (const BufferState& b : state_.buffers)
    counters += " " + std::to_string(b.putCount.load());
  counters += ", count";
  for (const BufferState& b : state_.buffers)
    counters += " " + std::to_string(b.count);
  counters += "]";
  Note(std::string(c.name) + detail + counters);
  if (!dialogs_.violation().empty())
    checker_.Fail(dialogs_.violation(), c.name);

  switch (c.command) {
    case Command::kStart:
      if (view_.Enabled(kIdcStart)) break;  // the input source was declined
      facts_.everStarted = true;
      facts_.workersAlive = true;
      facts_.paused = false;
      facts_.cutsStand = false;
      facts_.stoppedAtEnd.clear();
      facts_.workersCreated = 0;
      healthyRun_ = true;
      for (const StageState& s : state_.stages) {
        facts_.workersCreated += s.threadCount;
        healthyRun_ = healthyRun_ && s.threadCount > 0;
      }
      for (int i = 0; i < kBufferCount; ++i) {
        facts_.capacity[i] = state_.buffers[i].capacity;
        healthyRun_ = healthyRun_ && facts_.capacity[i] > 0;
      }
      facts_.file = state_.inputMode == InputMode::FromFile &&
                            state_.inputFilePath == file_.path()
                        ? &file_
                        : nullptr;
      progressMark_ = -1;
      stalledMs_ = 0;
      checker_.Thaw();
      break;
    case Command::kPause:
      if (facts_.workersAlive) facts_.paused = true;
      break;
    case Command::kContinue:
      if (facts_.workersAlive) facts_.paused = false;
      if (facts_.workersAlive) checker_.Thaw();
      break;
    case Command::kEnd:
      if (!facts_.workersAlive) break;
      facts_.workersAlive = false;
      facts_.cutsStand = true;
      facts_.stoppedAtEnd.clear();
      for (const port::WorkerInfo& w : before.workers)
        if (!w.stopped && w.block != Block::kExited)
          facts_.stoppedAtEnd.push_back(w);
      if (facts_.workersCreated > 0 &&
          view_.Text(state_.totalLabel) != "总线程个数：0")
        checker_.Fail("total label after End: " + view_.Text(state_.totalLabel),
                      c.name);
      if (view_.Text(state_.waitingLabel) != "等待/阻塞线程数：0" ||
          view_.Text(state_.runningLabel) != "运行线程数：0")
        checker_.Fail(
            "thread labels after End: " + view_.Text(state_.waitingLabel) +
                ", " + view_.Text(state_.runningLabel),
            c.name);
      if (dialogs_.resultsShown() == 0)
        checker_.Fail("End showed no results dialog", c.name);
      break;
    case Command::kReset:
      facts_.cutsStand = false;
      for (int id : {kIdcList1, kIdcList2, kIdcList3, kIdcList4})
        if (view_.Entries(id) != 0)
          checker_.Fail("a list is not empty after Reset", c.name);
      if (state_.fileReadPos != 0 || state_.runTimeMs.load() != 0)
        checker_.Fail("fileReadPos or runTimeMs not zero after Reset", c.name);
      if (facts_.everStarted) CheckButtons(kIdleButtons, "idle");
      break;
    case Command::kSettings:
      if (state_.paramsSet != 1)
        checker_.Fail("paramsSet clear after Parameter settings", c.name);
      break;
  }
  // Paused or over: nothing may change until the next Continue or Start.
  if (facts_.paused || !facts_.workersAlive) checker_.Freeze();
  CheckNow(std::string("after ") + c.name);
}

void SeedRun::Finish() {
  switch (random_.Between(0, 3)) {
    case 0:
    case 1: {
      // Orderly: Continue if paused, End, and sometimes Reset.
      if (facts_.paused) Issue(kCommands[2]);
      if (facts_.workersAlive && !checker_.failed()) {
        AdvanceToRandomMoment();
        Issue(kCommands[3]);
      }
      if (view_.Enabled(kIdcReset) && random_.Percent(50) && !checker_.failed())
        Issue(kCommands[4]);
      Drive(nullptr, 10'000, "run on after the last command");
      CheckNow("at the end");
      break;
    }
    default:
      // The window closes wherever the run is: the destructors stop the
      // workers, possibly in a hold or with a view call pending.
      CheckNow("before closing");
      Note("close");
      break;
  }
  steps_ = env_->steps();
  simulatedMs_ = env_->NowMs();
  if (!checker_.failed()) {
    control_.reset();
    env_.reset();
  }
}

StressOutcome SeedRun::Run() {
  if (verbose_)
    std::cout << "seed " << seed_ << (healthy_ ? " (every stage manned)" : "")
              << "\n";
  CheckNow("at the start");
  const std::int64_t commands = random_.Between(10, 60);
  for (std::int64_t i = 0; i < commands && !checker_.failed(); ++i) {
    AdvanceToRandomMoment();
    if (checker_.failed()) break;
    CheckNow("before command " + std::to_string(i + 1));
    if (checker_.failed()) break;
    IssueRandomCommand();
  }
  if (!checker_.failed()) Finish();

  StressOutcome out;
  out.figures.seeds = 1;
  out.figures.commands = commands_;
  out.figures.checks = checker_.checks();
  out.figures.failures = checker_.failed() ? 1 : 0;
  out.figures.steps = env_ ? env_->steps() : steps_;
  out.figures.simulatedMs = env_ ? env_->NowMs() : simulatedMs_;
  if (checker_.failed()) {
    out.failure = "seed " + std::to_string(seed_) + ": " + checker_.failure() +
                  "  last moments and commands:\n";
    for (const std::string& line : trace_) out.failure += "    " + line + "\n";
    out.failure += "  replay: VARNEL_STRESS_SEED=" + std::to_string(seed_) +
                   " stress_tests --gtest_filter='*Replay*'\n";
  }
  return out;
}

}  // namespace

StressOutcome RunSeed(std::uint64_t seed, const std::string& workDir,
                      bool verbose, StressProgress* progress) {
  SeedRun run(seed, workDir, verbose, progress);
  return run.Run();
}

}  // namespace varnel::stress
