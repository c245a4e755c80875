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
#include "stress_commands.h"
#include "stress_moments.h"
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
        checker_(state_, *env_, view_),
        scene_{state_, view_, dialogs_, checker_, facts_, file_} {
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
  void CheckNow(const std::string& where);
  void Finish();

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
  CommandScene scene_;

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
  if (facts_.workersAlive && !facts_.paused && facts_.mustMove) {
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
  const Moment m = DrawMoment(random_);
  if (m.atOnce) {
    Note(m.what);
    return;
  }
  Drive(m.reached, m.ms, m.what);
}

void SeedRun::CheckNow(const std::string& where) {
  checker_.Check(facts_, where);
  CheckPhaseButtons(scene_, trace_.empty() ? "" : trace_.back());
}

void SeedRun::IssueRandomCommand() {
  if (const CommandInfo* c = DrawEnabledCommand(scene_, random_)) Issue(*c);
}

void SeedRun::Issue(const CommandInfo& c) {
  ++commands_;
  const port::Snapshot before = env_->Inspect();
  CarryOut(c, *control_, view_);
  Note(CommandLine(c, scene_, true));
  // Nothing moves during a command on the simulated clock: End stopped the
  // workers where they stood just before it.
  std::vector<port::WorkerInfo> ended;
  if (c.command == Command::kEnd)
    for (const port::WorkerInfo& w : before.workers)
      if (!w.stopped && w.block != Block::kExited) ended.push_back(w);
  if (LearnFromCommand(c, scene_, std::move(ended))) {
    progressMark_ = -1;
    stalledMs_ = 0;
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
      if (facts_.paused) Issue(CommandOf(Command::kContinue));
      if (facts_.workersAlive && !checker_.failed()) {
        AdvanceToRandomMoment();
        Issue(CommandOf(Command::kEnd));
      }
      if (view_.Enabled(kResetButton) && random_.Percent(50) &&
          !checker_.failed())
        Issue(CommandOf(Command::kReset));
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
