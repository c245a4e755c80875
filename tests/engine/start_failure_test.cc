// A Start that cannot create one of its worker threads: it takes back the
// workers it made, leaves the total, the buttons and the input file as they
// were, says so once, and the next Start runs normally.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "control_ids.h"
#include "pipeline_rig.h"
#include "port/thread_env.h"
#include "scaled_sleep_clock.h"
#include "view_binding.h"

namespace varnel::testing {
namespace {

using namespace std::chrono_literals;

using Calls = std::vector<std::string>;
using Failure = CreationFailingEnv::Failure;

std::string Total(int n) {
  return "SetText(1043, 总线程个数：" + std::to_string(n) + ")";
}

struct FailureCase {
  const char* name;
  int failingCreation;  // 1..12 of the default configuration's twelve
  Failure how;
};
void PrintTo(const FailureCase& c, std::ostream* os) {
  *os << c.name;
}

class StartFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StartFailureTest, TakesBackItsWorkersAndLeavesTheWindowAsItWas) {
  const FailureCase& c = GetParam();
  PipelineRig rig(PipelineRig::Workers::kCreationMayFail);
  // A worker outside the tables, counted in the total: Start must neither
  // stop it nor lose its count.
  const port::WorkerId bystander = rig.Spawn(StageId::Get);
  const int totalBefore = rig.state.totalThreads;
  ASSERT_EQ(totalBefore, 1);

  rig.creation.FailCreation(c.failingCreation, c.how);
  const std::size_t mark = rig.view.calls.size();
  rig.control.Start();
  EXPECT_EQ(rig.creation.failures(), 1);

  // The totals of the workers it made, then the total of before; no button.
  const int made = c.failingCreation - 1;
  Calls expected;
  for (int n = 1; n <= made; ++n) expected.push_back(Total(totalBefore + n));
  if (made > 0) expected.push_back(Total(totalBefore));
  EXPECT_EQ(rig.view.ChangesSince(mark), expected);
  EXPECT_EQ(rig.state.totalThreads, totalBefore);
  EXPECT_EQ(rig.dialogs.startFailedShown, 1);

  for (const StageState& stage : rig.state.stages)
    for (const StageThreadTable::Slot& slot : stage.threads.threadSlots)
      EXPECT_EQ(slot.handle, port::kNoWorker);
  int stopped = 0;
  for (const port::WorkerInfo& w : rig.env.Inspect().workers) {
    if (w.id == bystander) {
      EXPECT_FALSE(w.stopped);
      continue;
    }
    EXPECT_TRUE(w.stopped || w.block == port::Block::kExited) << w.name;
    ++stopped;
  }
  EXPECT_EQ(stopped, made);

  // Nothing of that Start moves any more.
  const std::size_t quiet = rig.view.calls.size();
  rig.env.RunFor(20'000);
  EXPECT_EQ(rig.view.ChangesSince(quiet), Calls{});

  // The next Start, with threads to be had, runs as any other.
  rig.control.Start();
  EXPECT_EQ(rig.view.CallsOn(kTotalThreadsLabel).back(),
            Total(totalBefore + 12));
  EXPECT_EQ(rig.view.Enabled(kStartButton), false);
  EXPECT_EQ(rig.view.Enabled(kEndButton), true);
  ASSERT_TRUE(
      rig.env.RunUntil([&] { return ConsumedTotal(rig.state) >= 1; }, 60'000));
  EXPECT_EQ(rig.dialogs.startFailedShown, 1);
  rig.control.End();
  EXPECT_EQ(rig.state.totalThreads, totalBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Failures, StartFailureTest,
    ::testing::Values(FailureCase{"FirstRefused", 1, Failure::kNoWorker},
                      FailureCase{"SeventhRefused", 7, Failure::kNoWorker},
                      FailureCase{"LastRefused", 12, Failure::kNoWorker},
                      FailureCase{"FirstThrows", 1, Failure::kThrows},
                      FailureCase{"SecondThrows", 2, Failure::kThrows},
                      FailureCase{"LastThrows", 12, Failure::kThrows}),
    [](const auto& info) { return std::string(info.param.name); });

// The buttons stay in the phase Start found, Opened or Idle.
TEST(StartFailureTest, ButtonsStayInTheirPhase) {
  PipelineRig rig(PipelineRig::Workers::kCreationMayFail);
  rig.control.Start();
  rig.env.RunFor(3000);
  rig.control.End();
  rig.control.Reset();  // Idle: Start and Parameter settings enabled
  const std::vector<bool> idle = {true, false, false, false, false, true};
  const int kButtons[] = {kStartButton, kPauseButton, kContinueButton,
                          kEndButton,   kResetButton, kSettingsButton};
  auto phase = [&] {
    std::vector<bool> on;
    for (int id : kButtons) on.push_back(rig.view.Enabled(id));
    return on;
  };
  ASSERT_EQ(phase(), idle);

  rig.creation.FailCreation(4, Failure::kThrows);
  rig.control.Start();
  EXPECT_EQ(phase(), idle);
  EXPECT_EQ(rig.dialogs.startFailedShown, 1);
}

// A Put worker may read its first line while Start is still creating the
// later workers; when Start then fails, the next run still begins with
// that line.
TEST(StartFailureTest, TheInputFileIsReadFromWhereItStood) {
  ScratchDir dir;
  PipelineRig rig(PipelineRig::Workers::kCreationMayFail);
  rig.dialogs.mode = InputMode::FromFile;
  rig.dialogs.path = dir.Write("lines.txt", "first\nsecond\n");
  rig.SetThreads({1, 1, 0, 1, 0, 1});
  // No place in Buffer1: the Put worker keeps its line and waits.
  rig.SetCapacities({0, 10, 10, 10});
  rig.creation.FailCreation(3, Failure::kNoWorker, [&] {
    EXPECT_TRUE(
        rig.env.RunUntil([&] { return rig.state.fileReadPos > 0; }, 1000));
  });
  rig.control.Start();
  ASSERT_EQ(rig.dialogs.startFailedShown, 1);
  EXPECT_EQ(rig.state.fileReadPos, 0);

  rig.SetCapacities({10, 10, 10, 10});
  rig.control.Start();
  ASSERT_TRUE(rig.env.RunUntil(
      [&] { return rig.Buf(BufferId::Buffer1).putCount >= 2; }, 60'000));
  EXPECT_EQ(rig.view.Inserted(kBuffer1List), (Calls{"first", "second"}));
}

// The same on real threads: the workers Start made run on their own
// threads meanwhile, and each is stopped and unwinds; a later Start runs.
TEST(StartFailureOnRealThreads, WorkersMadeSoFarUnwindAndTheNextStartRuns) {
  PipelineState state;
  BindWindowControls(state);
  const std::unique_ptr<port::ThreadEnv> threads = MakeScaledThreadEnv(0.001);
  CreationFailingEnv env(*threads);
  RecordingView view;
  ScriptedDialogs dialogs(state);
  RunControl control(state, env, view, dialogs);
  env.FailCreation(7, Failure::kNoWorker);  // six are made, the seventh fails
  control.Start();
  EXPECT_EQ(dialogs.startFailedShown, 1);
  EXPECT_EQ(state.totalThreads, 0);
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  bool allGone = false;
  while (!allGone && std::chrono::steady_clock::now() < deadline) {
    const port::Snapshot s = env.Inspect();
    allGone = s.workers.size() == 6;
    for (const port::WorkerInfo& w : s.workers)
      if (w.block != port::Block::kExited) allGone = false;
    if (!allGone) std::this_thread::sleep_for(100us);  // polling interval
  }
  ASSERT_TRUE(allGone) << env.Inspect().ToString();
  // Nothing of the failed Start reaches the window after it returned.
  const std::size_t callsBefore = view.calls.size();
  env.RunPendingCalls();
  EXPECT_EQ(view.calls.size(), callsBefore);
  EXPECT_TRUE(view.List(kBuffer1List).empty());

  control.Start();
  EXPECT_EQ(dialogs.startFailedShown, 1);
  EXPECT_EQ(state.totalThreads, 12);
  control.End();
  EXPECT_EQ(state.totalThreads, 0);
}

}  // namespace
}  // namespace varnel::testing
