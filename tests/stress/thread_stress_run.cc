#include "thread_stress_run.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "control_ids.h"
#include "item_file.h"
#include "pipeline_checker.h"
#include "pipeline_state.h"
#include "port/thread_env.h"
#include "run_control.h"
#include "scaled_sleep_clock.h"
#include "scripted_dialogs.h"
#include "stage_route.h"
#include "stress_commands.h"
#include "stress_moments.h"
#include "stress_random.h"
#include "stress_view.h"
#include "view_binding.h"
#include "window_pump.h"
#include "worker_roles.h"

namespace varnel::stress {

namespace {

using Clock = std::chrono::steady_clock;
using port::Activity;
using port::Block;

// The longest the harness waits for a state the program must reach soon:
// every worker parked after Pause, every worker End stopped unwound, the
// next item Get takes in a healthy run (four transfers, each at most a
// pause and a hold: 440 ms at the largest scale). Not reaching it in this
// time, far beyond that even on a loaded machine under ThreadSanitizer, is
// a failure.
constexpr auto kReachLimit = std::chrono::seconds(10);
// The share of stretches of a healthy running pipeline that go on until
// Get takes an item.
constexpr int kDeliveryPercent = 25;
// Every pause and hold is scaled by 2/1000 to 20/1000, drawn per seed.
constexpr int kLeastScalePerMille = 2;
constexpr int kMostScalePerMille = 20;
// The longest stretch of real time before a command, so a seed stays short:
// while the run moves, and while nothing may move (paused, between runs),
// where a short stretch is enough to give a worker wrongly left running the
// time to show it.
constexpr double kLongestRunningMs = 100;
constexpr double kLongestStandingMs = 15;
constexpr int kLeastCommands = 10;
constexpr int kMostCommands = 40;
constexpr std::size_t kTraceKept = 40;

// The first worker of the run not marked suspended, or "".
std::string NotSuspended(const port::Snapshot& s) {
  for (const port::WorkerInfo& w : s.workers)
    if (!w.stopped && w.block != Block::kExited && !w.suspended) return w.name;
  return "";
}

// Workers that wait for a semaphore with units left or for a free lock
// although nothing holds them: a wake-up that never came, if it stays so.
// (An ended run's objects may share the names; the newest come last.)
std::string UnservedWaiters(const port::Snapshot& s) {
  std::map<std::string, int> units;
  for (const port::SemaphoreInfo& sem : s.semaphores)
    units[sem.name] = sem.count;
  std::map<std::string, port::WorkerId> owners;
  for (const port::LockInfo& l : s.locks) owners[l.name] = l.owner;
  std::string out;
  for (const port::WorkerInfo& w : s.workers) {
    if (w.stopped || w.suspended || w.block == Block::kExited) continue;
    if (w.block == Block::kSemaphore && units[w.waitingFor] > 0)
      out += "  " + w.name + " waits for " + w.waitingFor + ", which has " +
             std::to_string(units[w.waitingFor]) + "\n";
    if (w.block == Block::kMutex && owners.count(w.waitingFor) != 0 &&
        owners[w.waitingFor] == port::kNoWorker)
      out += "  " + w.name + " waits for " + w.waitingFor + ", which is free\n";
  }
  return out;
}

std::string Seconds(Clock::duration d) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s",
                std::chrono::duration<double>(d).count());
  return text;
}

class ThreadSeedRun {
 public:
  ThreadSeedRun(std::uint64_t seed, const std::string& workDir, bool verbose,
                StressProgress* progress)
      : seed_(seed),
        verbose_(verbose),
        progress_(progress),
        random_(seed),
        healthy_(random_.Percent(50)),
        file_(workDir + "/items-" + std::to_string(seed) + ".txt", random_),
        scale_(random_.Between(kLeastScalePerMille, kMostScalePerMille) /
               1000.0),
        view_(state_),
        env_(testing::MakeScaledThreadEnv(scale_)),
        dialogs_(state_, *env_, random_, file_.path(),
                 workDir + "/no-such-file-" + std::to_string(seed), healthy_),
        control_(std::make_unique<RunControl>(state_, *env_, view_, dialogs_)),
        pump_(std::make_unique<WindowPump>(*env_)),
        checker_(state_, *env_, view_),
        scene_{state_, view_, dialogs_, checker_, facts_, file_} {
    BindWindowControls(state_);
    facts_.realThreads = true;
    if (progress_ != nullptr) progress_->SetEnv(env_.get());
  }
  ~ThreadSeedRun() { Close(); }

  ThreadStressOutcome Run();

 private:
  void Note(const std::string& line);
  // Lets the run go on for the moment's stretch, scaled to real time, or
  // until the moment is reached, carrying out view calls meanwhile.
  void Drive(const Moment& m);
  // A moment drawn from the seed; in a healthy running pipeline sometimes
  // the next item Get takes instead.
  void DriveToRandomMoment();
  // The stall watch: a pipeline with a thread in every stage and a place in
  // every buffer delivers items to Get as long as it runs.
  void AwaitDelivery();
  // Serves the window until `reached` holds; fails naming `what` if it
  // does not within kReachLimit.
  bool Await(const std::function<bool(const port::Snapshot&)>& reached,
             const std::string& what);
  // After Pause: every worker suspended where it will stay until Continue.
  bool Settled(const port::Snapshot& s) const;
  void IssueRandomCommand();
  void Issue(const CommandInfo& c);
  void CheckNow(const std::string& where);
  void Finish();
  // The window closes: its destructors stop the workers and join them.
  void Close();

  const std::uint64_t seed_;
  const bool verbose_;
  StressProgress* progress_;
  const Clock::time_point started_ = Clock::now();
  StressRandom random_;
  const bool healthy_;
  ItemFile file_;
  const double scale_;
  PipelineState state_;
  StressView view_;
  std::unique_ptr<port::ThreadEnv> env_;
  ScriptedDialogs dialogs_;
  std::unique_ptr<RunControl> control_;
  std::unique_ptr<WindowPump> pump_;
  PipelineChecker checker_;
  RunFacts facts_;
  CommandScene scene_;

  // Worker view calls carried out when End returned; none may follow.
  std::uint64_t callsAtEnd_ = 0;
  bool ended_ = false;
  std::uint64_t commands_ = 0;
  std::deque<std::string> trace_;
};

void ThreadSeedRun::Note(const std::string& line) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      Clock::now() - started_)
                      .count();
  const std::string stamped = "t=" + std::to_string(ms) + "ms " + line;
  if (verbose_) std::cout << "  " << stamped << std::endl;
  trace_.push_back(stamped);
  if (trace_.size() > kTraceKept) trace_.pop_front();
  if (progress_ != nullptr) progress_->Set(seed_, stamped);
}

void ThreadSeedRun::Drive(const Moment& m) {
  Note(m.what);
  if (m.atOnce) return;
  const bool running = facts_.workersAlive && !facts_.paused;
  const double ms =
      std::min(m.ms * scale_, running ? kLongestRunningMs : kLongestStandingMs);
  const Clock::time_point deadline =
      Clock::now() + std::chrono::microseconds(std::llround(ms * 1000));
  if (m.reached) {
    pump_->PumpUntil([&] { return m.reached(env_->Inspect()); }, deadline);
  } else {
    pump_->PumpUntil(nullptr, deadline);
  }
}

void ThreadSeedRun::DriveToRandomMoment() {
  const Moment m = DrawMoment(random_);
  if (facts_.workersAlive && !facts_.paused && facts_.mustMove &&
      random_.Percent(kDeliveryPercent)) {
    AwaitDelivery();
    return;
  }
  Drive(m);
}

void ThreadSeedRun::AwaitDelivery() {
  Note("run until Get takes an item");
  const std::uint64_t taken = view_.consumedEntries();
  const Clock::time_point since = Clock::now();
  const bool delivered = pump_->PumpUntil(
      [&] { return view_.consumedEntries() != taken; }, since + kReachLimit);
  std::string stall;
  if (!delivered) {
    const std::string unserved = UnservedWaiters(env_->Inspect());
    stall = "Get took no item in " + Seconds(Clock::now() - since) +
            " of running, although every stage has a thread and every "
            "buffer a place" +
            (unserved.empty() ? std::string() : "; never woken:\n" + unserved);
  }
  checker_.Expect(delivered, stall, "stall watch");
}

bool ThreadSeedRun::Await(
    const std::function<bool(const port::Snapshot&)>& reached,
    const std::string& what) {
  const Clock::time_point since = Clock::now();
  const bool ok = pump_->PumpUntil([&] { return reached(env_->Inspect()); },
                                   since + kReachLimit);
  return checker_.Expect(ok, what + ": not after " + Seconds(kReachLimit),
                         what);
}

bool ThreadSeedRun::Settled(const port::Snapshot& s) const {
  for (const port::WorkerInfo& w : s.workers) {
    if (w.stopped || w.block == Block::kExited) continue;
    if (!w.suspended || w.block == Block::kRunning || w.block == Block::kIo)
      return false;
    // A pause of 0 ms only yields, and parks for the pause on its way out.
    const auto stage = StageOfWorker(w);
    if (w.activity == Activity::kPacing && w.block == Block::kSleeping &&
        stage && state_.stages[static_cast<int>(*stage)].speedMs == 0)
      return false;
  }
  return true;
}

void ThreadSeedRun::CheckNow(const std::string& where) {
  facts_.moving = facts_.workersAlive && !facts_.paused;
  checker_.Check(facts_, where);
  CheckPhaseButtons(scene_, where);
  if (ended_ && !facts_.workersAlive) {
    const std::uint64_t after = view_.workerCalls() - callsAtEnd_;
    checker_.Expect(after == 0,
                    std::to_string(after) +
                        " worker view calls carried out after End returned",
                    where);
  }
}

void ThreadSeedRun::IssueRandomCommand() {
  if (const CommandInfo* c = DrawEnabledCommand(scene_, random_)) Issue(*c);
}

void ThreadSeedRun::Issue(const CommandInfo& c) {
  ++commands_;
  // The workers of the run, which End is about to stop.
  std::set<port::WorkerId> run;
  if (c.command == Command::kEnd)
    for (const port::WorkerInfo& w : env_->Inspect().workers)
      if (!w.stopped && w.block != Block::kExited) run.insert(w.id);
  // Should the command itself hang, the watchdog names it.
  if (progress_ != nullptr) progress_->Set(seed_, std::string("in ") + c.name);
  CarryOut(c, *control_, view_);
  const std::uint64_t callsAfter = view_.workerCalls();
  // Without the counts: on real threads they are read only while nothing
  // moves.
  Note(CommandLine(c, scene_, false));

  std::vector<port::WorkerInfo> ended;
  if (c.command == Command::kEnd && facts_.workersAlive) {
    callsAtEnd_ = callsAfter;
    ended_ = true;
    // The stopped workers change nothing more, but they unwind on their own
    // threads; what they were doing shows once they have exited.
    const auto unwound = [&run](const port::Snapshot& s) {
      for (const port::WorkerInfo& w : s.workers)
        if (run.count(w.id) != 0 && w.block != Block::kExited) return false;
      return true;
    };
    Await(unwound, "every worker End stopped has exited");
    for (const port::WorkerInfo& w : env_->Inspect().workers)
      if (run.count(w.id) != 0) ended.push_back(w);
  }
  if (LearnFromCommand(c, scene_, std::move(ended))) ended_ = false;
  if (c.command == Command::kPause && facts_.paused) {
    // Pause marks every worker before it returns; only parking where the
    // mark holds it may take a moment.
    const std::string running = NotSuspended(env_->Inspect());
    if (checker_.Expect(
            running.empty(),
            "worker " + running + " not suspended when Pause returned",
            "after Pause"))
      Await([this](const port::Snapshot& s) { return Settled(s); },
            "every worker parked after Pause");
  }
  // Paused or over: nothing may change until the next Continue or Start.
  if (facts_.paused || !facts_.workersAlive) checker_.Freeze();
  CheckNow(std::string("after ") + c.name);
}

void ThreadSeedRun::Finish() {
  switch (random_.Between(0, 3)) {
    case 0:
    case 1:
      // Orderly: Continue if paused, End, and sometimes Reset.
      if (facts_.paused) Issue(CommandOf(Command::kContinue));
      if (facts_.workersAlive && !checker_.failed()) {
        DriveToRandomMoment();
        Issue(CommandOf(Command::kEnd));
      }
      if (view_.Enabled(kResetButton) && random_.Percent(50) &&
          !checker_.failed())
        Issue(CommandOf(Command::kReset));
      Drive({"run on after the last command", false, 10'000, nullptr});
      CheckNow("at the end");
      break;
    default:
      // The window closes wherever the run is: possibly in a hold or with a
      // view call pending.
      CheckNow("before closing");
      break;
  }
}

void ThreadSeedRun::Close() {
  if (!env_) return;
  Note("close: stop and join the workers");
  control_.reset();  // stops every worker still alive
  pump_.reset();     // a stopped worker posts no view call
  if (progress_ != nullptr) progress_->SetEnv(nullptr);
  env_.reset();  // joins every thread
}

ThreadStressOutcome ThreadSeedRun::Run() {
  if (verbose_)
    std::cout << "seed " << seed_ << (healthy_ ? " (every stage manned)" : "")
              << ", pauses and holds scaled by " << scale_ << std::endl;
  CheckNow("at the start");
  const std::int64_t commands = random_.Between(kLeastCommands, kMostCommands);
  for (std::int64_t i = 0; i < commands && !checker_.failed(); ++i) {
    DriveToRandomMoment();
    if (checker_.failed()) break;
    CheckNow("before command " + std::to_string(i + 1));
    if (checker_.failed()) break;
    IssueRandomCommand();
  }
  if (!checker_.failed()) Finish();
  ThreadStressOutcome out;
  out.figures.seeds = 1;
  out.figures.commands = commands_;
  out.figures.checks = checker_.checks();
  out.figures.failures = checker_.failed() ? 1 : 0;
  if (checker_.failed()) {
    out.failure = "seed " + std::to_string(seed_) + ": " + checker_.failure() +
                  "  last moments and commands:\n";
    for (const std::string& line : trace_) out.failure += "    " + line + "\n";
    out.failure +=
        "  replay (same configurations and commands, the machine's "
        "interleaving): VARNEL_THREAD_STRESS_SEED=" +
        std::to_string(seed_) +
        " thread_stress_tests --gtest_filter='*Replay*'\n";
  }
  Close();
  out.figures.viewCalls = view_.workerCalls();
  return out;
}

}  // namespace

ThreadStressOutcome RunThreadSeed(std::uint64_t seed,
                                  const std::string& workDir, bool verbose,
                                  StressProgress* progress) {
  ThreadSeedRun run(seed, workDir, verbose, progress);
  return run.Run();
}

}  // namespace varnel::stress
