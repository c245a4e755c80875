// Pausing and ending a run in the middle of a transfer. A paused worker
// keeps what it holds and goes on where it stopped; an ended one changes
// nothing more and gives nothing back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "control_ids.h"
#include "pipeline_rig.h"

namespace varnel::testing {
namespace {

using Calls = std::vector<std::string>;
using port::WorkerId;

// A teaching run stopped 100 ms into the first Put transfer: one Put
// worker holds Buffer1's lock, the other waits for it.
class MidTransferTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.SetSpeeds(kTeachingSpeeds);
    rig.control.Start();
    rig.env.RunFor(2100);
    holder = rig.LockOwner(BufferId::Buffer1);
    ASSERT_NE(holder, port::kNoWorker);
    ASSERT_EQ(PipelineRig::Find(rig.env.Inspect(), holder)->activity,
              port::Activity::kTransferring);
    ASSERT_EQ(rig.List(BufferId::Buffer1), Calls{")"});
  }

  PipelineRig rig;
  WorkerId holder = port::kNoWorker;
};

TEST_F(MidTransferTest, PauseFreezesEverythingUntilContinue) {
  rig.control.Pause();
  const std::size_t mark = rig.view.calls.size();
  rig.env.RunFor(60'000);

  EXPECT_EQ(rig.view.StampedSince(mark), Calls{});
  EXPECT_EQ(rig.LockOwner(BufferId::Buffer1), holder);
  EXPECT_EQ(rig.List(BufferId::Buffer1), Calls{")"});
  EXPECT_EQ(rig.Buf(BufferId::Buffer1).count, 0);
  EXPECT_EQ(rig.state.runningThreads, 1);
  for (const port::WorkerInfo& w : rig.env.Inspect().workers)
    EXPECT_TRUE(w.suspended) << w.name;

  // The hold's end has long passed: the transfer completes at once.
  rig.control.Continue();
  ASSERT_TRUE(rig.env.RunUntil(
      [&] { return !rig.view.Text(kBuffer1PutLabel).empty(); }, 1000));
  EXPECT_EQ(rig.env.NowMs(), 62'100);
  EXPECT_EQ(rig.view.Text(kBuffer1CountLabel), "Buffer1数据个数：1");
  EXPECT_EQ(rig.view.Text(kBuffer1FreeLabel), "Buffer1空闲个数：9");
  EXPECT_EQ(rig.view.Text(kBuffer1PutLabel), "已放入的数据个数：1");
  EXPECT_NE(rig.LockOwner(BufferId::Buffer1), holder);
  EXPECT_EQ(rig.Buf(BufferId::Buffer1).putCount, 1);
}

TEST_F(MidTransferTest, EndDuringTheHoldLeavesTheTransferCutShort) {
  // The results dialog opens over an ended run: every worker stopped, only
  // Reset and Parameter settings enabled.
  const std::vector<WorkerId> run = rig.TableWorkers();
  ASSERT_EQ(run.size(), 12u);
  rig.dialogs.onResults = [&] {
    const port::Snapshot snap = rig.env.Inspect();
    for (WorkerId id : run) EXPECT_TRUE(PipelineRig::Find(snap, id)->stopped);
    for (int id : {kStartButton, kPauseButton, kContinueButton, kEndButton})
      EXPECT_FALSE(rig.view.Enabled(id)) << id;
    for (int id : {kResetButton, kSettingsButton})
      EXPECT_TRUE(rig.view.Enabled(id));
  };
  const std::size_t mark = rig.view.calls.size();
  rig.control.End();  // returns although the hold is under way
  EXPECT_EQ(rig.dialogs.resultsShown, 1);

  Calls expected;
  for (int n = 11; n >= 0; --n)
    expected.push_back("SetText(1043, 总线程个数：" + std::to_string(n) + ")");
  expected.insert(
      expected.end(),
      {"SetText(1044, 等待/阻塞线程数：0)", "SetText(1045, 运行线程数：0)",
       "EnableButton(1010, 0)", "EnableButton(1011, 0)",
       "EnableButton(1012, 1)", "EnableButton(1013, 1)"});
  EXPECT_EQ(rig.view.ChangesSince(mark), expected);
  EXPECT_EQ(rig.state.startClock, 0);

  const std::size_t afterEnd = rig.view.calls.size();
  rig.env.RunFor(60'000);
  EXPECT_EQ(rig.view.StampedSince(afterEnd), Calls{});
  // Neither completed nor undone: the entry stays, nothing was counted.
  EXPECT_EQ(rig.List(BufferId::Buffer1), Calls{")"});
  for (BufferId id : kAllBuffers) {
    EXPECT_EQ(rig.Buf(id).count, 0);
    EXPECT_EQ(rig.Buf(id).putCount, 0);
  }
  EXPECT_EQ(rig.state.runningThreads, 0);
  EXPECT_EQ(rig.state.totalThreads, 0);
  EXPECT_EQ(rig.view.Text(kTotalThreadsLabel), "总线程个数：0");
  EXPECT_EQ(rig.view.Text(kWaitingThreadsLabel), "等待/阻塞线程数：0");
  EXPECT_EQ(rig.view.Text(kRunningThreadsLabel), "运行线程数：0");

  // Nothing given back: the lock stays with the stopped worker, both Put
  // workers' free places stay taken.
  const port::Snapshot snap = rig.env.Inspect();
  const port::WorkerInfo* w = PipelineRig::Find(snap, holder);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->stopped);
  EXPECT_EQ(w->block, port::Block::kExited);
  EXPECT_EQ(rig.LockOwner(BufferId::Buffer1), holder);
  EXPECT_EQ(rig.Units(rig.Buf(BufferId::Buffer1).emptySlots), 8);
  EXPECT_EQ(rig.Units(rig.Buf(BufferId::Buffer1).fullSlots), 0);
}

// End while a worker's view call is waiting for the window thread: the call
// is never carried out.
TEST(EndTest, PendingViewCallIsDiscarded) {
  PipelineRig rig;
  rig.SetSpeeds(kTeachingSpeeds);
  rig.control.Start();
  // Put has raised the count and waits for its count label to be written.
  ASSERT_TRUE(rig.env.RunUntil(
      [&] { return rig.Buf(BufferId::Buffer1).count == 1; }, 10'000));
  ASSERT_EQ(rig.env.Inspect().pendingViewCalls, 1u);

  rig.control.End();
  rig.env.RunFor(60'000);
  EXPECT_EQ(rig.view.CallsOn(kBuffer1CountLabel), Calls{});
  EXPECT_EQ(rig.view.CallsOn(kBuffer1FreeLabel), Calls{});
  EXPECT_EQ(rig.Buf(BufferId::Buffer1).count, 1);
  EXPECT_EQ(rig.Buf(BufferId::Buffer1).putCount, 1);
}

}  // namespace
}  // namespace varnel::testing
