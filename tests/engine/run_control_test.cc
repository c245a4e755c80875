// The run commands at engine level: which workers Start creates and in
// which order, which of them Pause, Continue and End reach, what Reset
// clears, and the commands that must leave a run alone.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "control_ids.h"
#include "pipeline_rig.h"

namespace varnel::testing {
namespace {

using Calls = std::vector<std::string>;
using port::WorkerId;

const Calls kRunningButtons = {
    "EnableButton(1010, 1)", "EnableButton(1014, 0)", "EnableButton(1011, 1)",
    "EnableButton(1012, 0)", "EnableButton(1009, 0)", "EnableButton(1013, 0)"};
const Calls kEndedButtons = {"EnableButton(1010, 0)", "EnableButton(1011, 0)",
                             "EnableButton(1012, 1)", "EnableButton(1013, 1)"};

std::string Total(int n) {
  return "SetText(1043, 总线程个数：" + std::to_string(n) + ")";
}

// (stage, slot) of every table worker, in the order they were created.
std::vector<std::pair<StageId, int>> CreationOrder(PipelineRig& rig) {
  std::vector<std::pair<StageId, int>> out;
  for (const port::WorkerInfo& w : rig.env.Inspect().workers)
    for (StageId id : kAllStages)
      for (int slot = 0; slot < kMaxStageThreads; ++slot)
        if (rig.state.stage(id).threads.threadSlots[slot].handle == w.id)
          out.emplace_back(id, slot);
  return out;
}

TEST(StartTest, DefaultRunCreatesTwelveWorkersHighestSlotFirst) {
  PipelineRig rig;
  rig.SetCapacities({10, 3, 0, 20});
  rig.control.Start();

  std::vector<std::pair<StageId, int>> expectedOrder;
  for (StageId id : kAllStages) {
    expectedOrder.emplace_back(id, 1);
    expectedOrder.emplace_back(id, 0);
  }
  EXPECT_EQ(CreationOrder(rig), expectedOrder);

  Calls expected;
  for (int n = 1; n <= 12; ++n) expected.push_back(Total(n));
  expected.insert(expected.end(), kRunningButtons.begin(),
                  kRunningButtons.end());
  EXPECT_EQ(rig.view.calls, expected);
  EXPECT_EQ(rig.state.totalThreads, 12);

  // Fresh objects sized by the capacities in force, lists bound in order.
  const int kLists[] = {kBuffer1List, kBuffer2List, kBuffer3List, kBuffer4List};
  for (int i = 0; i < kBufferCount; ++i) {
    BufferState& b = rig.state.buffers[i];
    EXPECT_EQ(b.list, kLists[i]);
    EXPECT_EQ(rig.Units(b.emptySlots), b.capacity);
    EXPECT_EQ(b.emptySlots->maximum(), b.capacity);
    EXPECT_EQ(rig.Units(b.fullSlots), 0);
    EXPECT_EQ(b.fullSlots->maximum(), b.capacity);
    EXPECT_EQ(rig.LockOwner(kAllBuffers[i]), port::kNoWorker);
  }
}

TEST(StartTest, DeclinedInputSourceCreatesAndChangesNothing) {
  PipelineRig rig;
  rig.dialogs.confirm = false;
  rig.control.Start();
  rig.control.Start();
  EXPECT_EQ(rig.dialogs.inputShown, 2);  // asked again each time
  EXPECT_EQ(rig.view.calls, Calls{});
  const port::Snapshot snap = rig.env.Inspect();
  EXPECT_TRUE(snap.workers.empty());
  EXPECT_TRUE(snap.semaphores.empty());
  EXPECT_TRUE(snap.locks.empty());
  EXPECT_EQ(rig.state.totalThreads, 0);
  for (const BufferState& b : rig.state.buffers) EXPECT_EQ(b.list, 0);

  // Confirmed without any source: the run starts all the same, with empty
  // items.
  rig.dialogs.confirm = true;
  rig.dialogs.mode = InputMode::None;
  rig.control.Start();
  EXPECT_EQ(rig.state.totalThreads, 12);
  ASSERT_TRUE(rig.env.RunUntil(
      [&] { return !rig.List(BufferId::Buffer1).empty(); }, 1000));
  EXPECT_EQ(rig.List(BufferId::Buffer1), Calls{""});
}

// The settings dialog and the run-file reader keep every setting in its
// range; Start checks them again where they are used. A setting out of
// range (a thread count of 11 would fill a slot past the ten of its stage)
// refuses the run as a failed start does: nothing is created, no slot or
// label written, and the next Start with sound settings runs.
TEST(StartTest, SettingsOutOfRangeRefuseTheRunAndWriteNothing) {
  struct Case {
    const char* what;
    std::function<void(PipelineState&)> set;
  };
  const Case cases[] = {
      {"Put 11 threads",
       [](PipelineState& s) { s.stage(StageId::Put).threadCount = 11; }},
      {"Get 11 threads",
       [](PipelineState& s) { s.stage(StageId::Get).threadCount = 11; }},
      {"Move2 -1 threads",
       [](PipelineState& s) { s.stage(StageId::Move2).threadCount = -1; }},
      {"Move3 pause 5001 ms",
       [](PipelineState& s) { s.stage(StageId::Move3).speedMs = 5001; }},
      {"Put pause -1 ms",
       [](PipelineState& s) { s.stage(StageId::Put).speedMs = -1; }},
      {"Buffer2 capacity 21",
       [](PipelineState& s) { s.buffer(BufferId::Buffer2).capacity = 21; }},
      {"Buffer4 capacity -1",
       [](PipelineState& s) { s.buffer(BufferId::Buffer4).capacity = -1; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PipelineRig rig;
    rig.SetThreads({10, 10, 10, 10, 10, 10});
    c.set(rig.state);
    const auto stagesBefore = rig.state.stages;
    rig.control.Start();
    EXPECT_EQ(rig.dialogs.startFailedShown, 1);
    EXPECT_EQ(rig.view.calls, Calls{});
    const port::Snapshot snap = rig.env.Inspect();
    EXPECT_TRUE(snap.workers.empty());
    EXPECT_TRUE(snap.semaphores.empty());
    EXPECT_TRUE(snap.locks.empty());
    EXPECT_EQ(rig.state.totalThreads, 0);
    for (const BufferState& b : rig.state.buffers) EXPECT_EQ(b.list, 0);
    for (int i = 0; i < kStageCount; ++i) {
      EXPECT_EQ(rig.state.stages[i].threadCount, stagesBefore[i].threadCount);
      for (const auto& slot : rig.state.stages[i].threads.threadSlots)
        EXPECT_EQ(slot.handle, port::kNoWorker);
    }
    // End, Pause and Continue over the refused settings touch no slot.
    rig.control.End();
    EXPECT_EQ(rig.state.totalThreads, 0);

    rig.SetThreads({10, 10, 10, 10, 10, 10});
    rig.SetSpeeds({0, 0, 0, 0, 0, 0});
    rig.SetCapacities({10, 10, 10, 10});
    rig.control.Start();
    EXPECT_EQ(rig.state.totalThreads, 60);
    rig.control.End();
  }
}

// Move3 1, Move4 3, Get 0: exactly those slots hold workers, and the
// commands reach them and nobody else (a worker the tables do not know of
// stands by).
TEST(RunControlTest, UnequalCountsUseExactlyTheirOwnSlots) {
  PipelineRig rig;
  rig.SetThreads({2, 2, 2, 1, 3, 0});
  rig.SetSpeeds(kTeachingSpeeds);
  const WorkerId bystander = rig.env.CreateWorker("bystander", [&rig] {
    for (;;) rig.env.Sleep(100);
  });
  rig.control.Start();

  std::vector<std::pair<StageId, int>> expectedOrder = {
      {StageId::Put, 1},   {StageId::Put, 0},   {StageId::Move1, 1},
      {StageId::Move1, 0}, {StageId::Move2, 1}, {StageId::Move2, 0},
      {StageId::Move3, 0}, {StageId::Move4, 2}, {StageId::Move4, 1},
      {StageId::Move4, 0}};
  EXPECT_EQ(CreationOrder(rig), expectedOrder);
  EXPECT_EQ(rig.state.totalThreads, 10);
  EXPECT_EQ(rig.view.CallsOn(kTotalThreadsLabel).back(), Total(10));
  const std::vector<WorkerId> run = rig.TableWorkers();
  ASSERT_EQ(run.size(), 10u);

  auto expectAll = [&](bool suspended, bool stopped) {
    const port::Snapshot snap = rig.env.Inspect();
    for (WorkerId id : run) {
      const port::WorkerInfo* w = PipelineRig::Find(snap, id);
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->suspended, suspended) << w->name;
      EXPECT_EQ(w->stopped, stopped) << w->name;
    }
    const port::WorkerInfo* b = PipelineRig::Find(snap, bystander);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->suspended);
    EXPECT_FALSE(b->stopped);
  };

  rig.env.RunFor(5000);
  rig.control.Pause();
  expectAll(true, false);
  rig.control.Continue();
  expectAll(false, false);
  rig.env.RunFor(5000);
  const std::size_t mark = rig.view.calls.size();
  rig.control.End();
  expectAll(false, true);
  EXPECT_EQ(rig.state.totalThreads, 0);
  Calls expected;
  for (int n = 9; n >= 0; --n) expected.push_back(Total(n));
  expected.push_back("SetText(1044, 等待/阻塞线程数：0)");
  expected.push_back("SetText(1045, 运行线程数：0)");
  expected.insert(expected.end(), kEndedButtons.begin(), kEndedButtons.end());
  EXPECT_EQ(rig.view.ChangesSince(mark), expected);
  EXPECT_EQ(rig.dialogs.resultsShown, 1);

  rig.env.RunFor(1000);
  EXPECT_EQ(PipelineRig::Find(rig.env.Inspect(), bystander)->block,
            port::Block::kSleeping);
}

// Before the first Start no worker exists and no list is bound: the
// commands must not fail, and End must not leave a total that the next run
// carries along.
TEST(RunControlTest, CommandsBeforeTheFirstStart) {
  PipelineRig rig;
  rig.control.Pause();
  rig.control.Continue();
  rig.control.End();
  rig.control.Reset();
  EXPECT_EQ(rig.state.totalThreads, 0);
  for (const std::string& c : rig.view.calls) {
    EXPECT_EQ(c.find("-"), std::string::npos) << c;
    EXPECT_EQ(c.rfind("ResetContent", 0), std::string::npos) << c;
  }
  EXPECT_EQ(rig.view.Text(kWaitingThreadsLabel),
            "等待/阻塞线程数：");  // Reset's text

  const std::size_t mark = rig.view.calls.size();
  rig.control.Start();
  Calls totals;
  for (const std::string& c : rig.view.ChangesSince(mark))
    if (c.rfind("SetText(1043", 0) == 0) totals.push_back(c);
  Calls expected;
  for (int n = 1; n <= 12; ++n) expected.push_back(Total(n));
  EXPECT_EQ(totals, expected);
  rig.env.RunFor(3000);
  rig.control.End();
  EXPECT_EQ(rig.state.totalThreads, 0);
  EXPECT_EQ(rig.view.Text(kTotalThreadsLabel), "总线程个数：0");
}

TEST(ResetTest, EmptiesTheBuffersAndRewritesTheLabelsForTheNextRun) {
  ScratchDir dir;
  PipelineRig rig;
  rig.dialogs.mode = InputMode::FromFile;
  rig.dialogs.path = dir.Write("lines.txt", "first\nsecond\nthird\n");
  rig.SetSpeeds({0, 0, 0, 0, 0, 5000});  // items pile up in Buffer4
  rig.control.Start();
  rig.env.RunFor(20'000);
  rig.control.End();
  // The run left something behind in every counter Reset clears.
  ASSERT_GT(rig.state.fileReadPos, 0);
  ASSERT_GT(rig.state.runTimeMs, 0);
  ASSERT_GT(rig.Buf(BufferId::Buffer4).putCount, 0);
  ASSERT_FALSE(rig.List(BufferId::Buffer4).empty());
  const std::int32_t lastGet = rig.state.lastGetClock;

  const std::size_t mark = rig.view.calls.size();
  rig.control.Reset();
  EXPECT_EQ(rig.view.ChangesSince(mark),
            (Calls{
                "ResetContent(1000)",
                "ResetContent(1001)",
                "ResetContent(1002)",
                "ResetContent(1003)",
                "SetText(1028, 已放入的数据个数：)",
                "SetText(1030, Buffer1空闲个数：)",
                "SetText(1029, Buffer1数据个数：)",
                "SetText(1034, 已放入的数据个数：)",
                "SetText(1036, Buffer2空闲个数：)",
                "SetText(1035, Buffer2数据个数：)",
                "SetText(1037, 已放入的数据个数：)",
                "SetText(1039, Buffer3空闲个数：)",
                "SetText(1038, Buffer3数据个数：)",
                "SetText(1040, 已放入的数据个数：)",
                "SetText(1042, Buffer4空闲个数：)",
                "SetText(1041, Buffer4数据个数：)",
                "SetText(1043, 总线程个数：)",
                "SetText(1044, 等待/阻塞线程数：)",
                "SetText(1045, 运行线程数：)",
                "SetBarPos(1007, 0)",
                "SetBarPos(1005, 0)",
                "SetBarPos(1006, 0)",
                "SetBarPos(1008, 0)",
                "EnableButton(1009, 1)",
                "EnableButton(1012, 0)",
            }));
  for (BufferId id : kAllBuffers) {
    EXPECT_TRUE(rig.List(id).empty());
    EXPECT_EQ(rig.Buf(id).count, 0);
    EXPECT_EQ(rig.Buf(id).putCount, 0);
  }
  EXPECT_EQ(rig.state.fileReadPos, 0);
  EXPECT_EQ(rig.state.runTimeMs, 0);
  EXPECT_EQ(rig.state.totalThreads, 0);
  EXPECT_EQ(rig.state.lastGetClock, lastGet);

  // The next run reads the file from its first line again.
  rig.control.Start();
  ASSERT_TRUE(rig.env.RunUntil(
      [&] { return !rig.List(BufferId::Buffer1).empty(); }, 1000));
  EXPECT_EQ(rig.List(BufferId::Buffer1).front(), "first");
}

TEST(SettingsTest, MarksParametersSetWhicheverWayTheDialogCloses) {
  struct Case {
    const char* name;
    std::function<void(PipelineState&)> dialog;
  };
  const Case kCases[] = {
      {"confirmed", [](PipelineState& s) { s.buffers[0].capacity = 5; }},
      {"cancelled", [](PipelineState&) {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PipelineRig rig;
    rig.dialogs.onSettings = [&] { c.dialog(rig.state); };
    ASSERT_EQ(rig.state.paramsSet, 0);
    rig.control.Settings();
    EXPECT_EQ(rig.dialogs.settingsShown, 1);
    EXPECT_EQ(rig.state.paramsSet, 1);
    EXPECT_EQ(rig.view.calls, Calls{});  // no button changes
  }
}

}  // namespace
}  // namespace varnel::testing
