// Broken protocols on real threads (port::ThreadEnv, the Env the program
// runs on), so that the sanitizer builds see every path a protocol can
// take: seeded random protocols run for a stretch of real time with
// pauses and holds scaled down, then Pause, Continue and End; each preset
// of the classic mistakes runs into its failure and is ended with End.
// Afterwards no worker is left, no semaphore is beyond its range, and each
// list's item numbers match its entries but for transfers End cut short.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "main_view.h"
#include "pipeline_state.h"
#include "port/thread_env.h"
#include "protocol.h"
#include "protocol_record.h"
#include "protocol_random.h"
#include "run_control.h"
#include "run_dialogs.h"
#include "scaled_sleep_clock.h"
#include "stage_route.h"
#include "view_binding.h"
#include "window_pump.h"

namespace varnel::stress {
namespace {

using Clock = std::chrono::steady_clock;
using testing::ProtocolRandom;
using testing::RandomPipeline;

constexpr std::uint64_t kSeeds = 24;
constexpr double kSleepScale = 0.01;  // a hold of 5 ms
constexpr auto kStretch = std::chrono::milliseconds(120);
// Far beyond what stopping the workers takes, even under ThreadSanitizer
// on a loaded machine.
constexpr auto kReachLimit = std::chrono::seconds(20);

// The window's lists and labels in memory; called on the window thread
// only (the pump and the commands).
class MemoryView final : public MainView {
 public:
  void InsertAtEnd(int id, const std::string& text) override {
    lists_[id].push_back(text);
  }
  std::string FirstText(int id) override {
    auto& l = lists_[id];
    return l.empty() ? std::string() : l.front();
  }
  void DeleteFirst(int id) override {
    auto& l = lists_[id];
    if (!l.empty()) l.pop_front();
  }
  int Count(int id) override { return static_cast<int>(lists_[id].size()); }
  void ResetContent(int id) override { lists_[id].clear(); }
  void SetText(int, const std::string&) override {}
  void SetBarPos(int, int pos) override {
    if (pos < 0 || pos > 100) badBar = true;
  }
  void EnableButton(int, bool) override {}

  int Entries(int id) { return static_cast<int>(lists_[id].size()); }
  bool badBar = false;

 private:
  std::map<int, std::deque<std::string>> lists_;
};

class QuietDialogs final : public RunDialogs {
 public:
  explicit QuietDialogs(PipelineState& s) : s_(s) {}
  void ShowInputSource() override {
    s_.startConfirmed = 1;
    s_.inputMode = InputMode::RandomChar;
  }
  void ShowSettings() override {}
  void ShowResults() override {}

 private:
  PipelineState& s_;
};

// One run on real threads of `protocol` over `setup`.
class ThreadRun {
 public:
  ThreadRun(const RandomPipeline& setup, const Protocol& protocol)
      : env_(testing::MakeScaledThreadEnv(kSleepScale)),
        dialogs_(state_),
        control_(std::make_unique<RunControl>(state_, *env_, view_, dialogs_)),
        pump_(std::make_unique<WindowPump>(*env_)) {
    BindWindowControls(state_);
    for (int i = 0; i < kBufferCount; ++i)
      state_.buffers[i].capacity = setup.capacities[i];
    for (int i = 0; i < kStageCount; ++i) {
      state_.stages[i].threadCount = setup.threads[i];
      state_.stages[i].speedMs = setup.speeds[i];
    }
    setOk_ =
        control_->SetProtocol(std::make_shared<const Protocol>(protocol)) ==
        RunControl::ProtocolChange::kSet;
  }
  ~ThreadRun() {
    control_.reset();  // stops every worker still alive
    pump_.reset();
    env_.reset();  // joins every thread
  }

  // Runs `stretch` of real time, pauses, continues for a moment, ends;
  // "" when every check after End held.
  std::string Run(Clock::duration stretch) {
    if (!setOk_) return "the protocol was refused";
    control_->Start();
    Pump(stretch);
    control_->Pause();
    if (!Await([](const port::WorkerInfo& w) {
          return w.suspended && w.block != port::Block::kRunning;
        }))
      return "a worker kept running after Pause";
    control_->Continue();
    Pump(stretch / 4);
    control_->End();
    if (!Await([](const port::WorkerInfo& w) {
          return w.block == port::Block::kExited;
        }))
      return "a worker was left after End";

    const port::Snapshot snap = env_->Inspect();
    for (const port::SemaphoreInfo& s : snap.semaphores)
      if (s.count < 0 || s.count > s.maximum)
        return s.name + " holds " + std::to_string(s.count);
    int threads = 0;
    for (const StageState& s : state_.stages) threads += s.threadCount;
    for (BufferId b : kAllBuffers) {
      const BufferState& s = state_.buffer(b);
      const int entries = view_.Entries(s.list);
      const int ids = static_cast<int>(s.itemIds.size());
      if (std::abs(entries - ids) > threads)
        return std::string(BufferName(b)) + " has " + std::to_string(entries) +
               " entries and " + std::to_string(ids) + " item numbers";
    }
    if (view_.badBar) return "a fill bar was set outside 0..100";
    // The record is readable once the run has ended.
    const ProtocolFindings f = state_.protocolRecord->Findings();
    if (f.faults.size() > ProtocolRecord::kMaxKeptFaults)
      return "more faults kept than the record keeps";
    return "";
  }

 private:
  void Pump(Clock::duration d) {
    pump_->PumpUntil(
        [this] {
          env_->DrainEvents();  // the ring stays small, as in the program
          return false;
        },
        Clock::now() + d);
  }
  bool Await(bool (*reached)(const port::WorkerInfo&)) {
    return pump_->PumpUntil(
        [&] {
          for (const port::WorkerInfo& w : env_->Inspect().workers)
            if (!reached(w)) return false;
          return true;
        },
        Clock::now() + kReachLimit);
  }

  PipelineState state_;
  MemoryView view_;
  std::unique_ptr<port::ThreadEnv> env_;
  QuietDialogs dialogs_;
  std::unique_ptr<RunControl> control_;
  std::unique_ptr<WindowPump> pump_;
  bool setOk_ = false;
};

TEST(ProtocolThreadTest, RandomProtocolsOnRealThreads) {
  std::uint64_t seeds = kSeeds;
  if (const char* n = std::getenv("VARNEL_PROTOCOL_THREAD_SEEDS"))
    seeds = std::strtoull(n, nullptr, 10);
  for (std::uint64_t seed = 1; seed <= seeds; ++seed) {
    ProtocolRandom random(seed);
    const RandomPipeline setup = random.Pipeline();
    const Protocol protocol = random.ProtocolFor(setup.capacities);
    ThreadRun run(setup, protocol);
    const std::string failure = run.Run(kStretch);
    EXPECT_EQ(failure, "") << "seed " << seed << ": "
                           << ProtocolRandom(seed).Describe();
  }
}

// Every preset, with two threads in every stage: the stalled ones end at
// End like any other run, and the window closing afterwards leaves no
// thread.
TEST(ProtocolThreadTest, EveryPresetEndsAtEnd) {
  RandomPipeline setup;
  setup.capacities = {4, 4, 4, 4};
  setup.threads = {2, 2, 2, 2, 2, 2};
  setup.speeds = {0, 0, 0, 0, 0, 0};
  for (const ProtocolPreset& preset : ProtocolPresets()) {
    ThreadRun run(setup, preset.protocol);
    EXPECT_EQ(run.Run(kStretch), "") << preset.englishName;
  }
}

}  // namespace
}  // namespace varnel::stress
