// Whole runs: where items pile up when a stage has no threads, and how the
// run time is measured.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "control_ids.h"
#include "pipeline_rig.h"
#include "stage_route.h"

namespace varnel::testing {
namespace {

using port::WorkerId;

// The buffer each stage waits for a free place in once everything is full.
const std::map<StageId, BufferId> kPlacesInto = {
    {StageId::Put, BufferId::Buffer1},
    {StageId::Move1, BufferId::Buffer2},
    {StageId::Move2, BufferId::Buffer3},
    {StageId::Move3, BufferId::Buffer4},
    {StageId::Move4, BufferId::Buffer4}};

// Finds the stage by searching each stage's thread slots for the worker's handle. An unknown
// worker fails the test but still yields a stage, since a function that returns a value cannot use
// the ASSERT macros.
StageId StageOf(PipelineRig& rig, WorkerId id) {
  for (StageId s : kAllStages)
    for (const auto& slot : rig.state.stage(s).threads.threadSlots)
      if (slot.handle == id) return s;
  ADD_FAILURE() << "worker " << id << " is in no table";
  return StageId::Put;
}

// With no Get threads nothing leaves Buffer4, so the standstill spreads back from there to Put.
TEST(NoGetTest, EveryBufferFillsAndEveryWorkerEndsUpWaiting) {
  PipelineRig rig;
  rig.SetThreads({2, 2, 2, 2, 2, 0});
  rig.SetSpeeds(kTeachingSpeeds);
  rig.control.Start();
  auto allFullAndWaiting = [&] {
    // Full buffers alone are not the end state: a worker may still be on its way to its wait, or a
    // view call may be pending, and the labels checked below could then still change.
    for (const BufferState& b : rig.state.buffers)
      if (b.count != b.capacity) return false;
    const port::Snapshot snap = rig.env.Inspect();
    if (snap.pendingViewCalls != 0) return false;
    for (const port::WorkerInfo& w : snap.workers)
      if (w.block != port::Block::kSemaphore) return false;
    return true;
  };
  ASSERT_TRUE(rig.env.RunUntil(allFullAndWaiting, 600'000))
      << rig.env.Inspect().ToString();

  for (BufferId id : kAllBuffers) EXPECT_EQ(rig.List(id).size(), 10u);
  // Only the last write to each label counts. Five stages with two threads each make 10 workers,
  // all waiting, hence 0 running and 10 waiting.
  EXPECT_EQ(rig.view.CallsOn(kRunningThreadsLabel).back(),
            "SetText(1045, 运行线程数:0)");
  EXPECT_EQ(rig.view.CallsOn(kWaitingThreadsLabel).back(),
            "SetText(1044, 等待/阻塞线程数:10)");
  // Being blocked on some semaphore is not enough, as a worker short of input would be too. Each
  // must wait for a free place in the buffer it fills; Move3 and Move4 both wait on Buffer4.
  for (const port::WorkerInfo& w : rig.env.Inspect().workers) {
    const BufferId full = kPlacesInto.at(StageOf(rig, w.id));
    EXPECT_EQ(w.waitingFor, rig.Buf(full).emptySlots->name()) << w.name;
  }

  // A further simulated minute must not add a single view call, which shows that the standstill is
  // final.
  const std::size_t mark = rig.view.calls.size();
  rig.env.RunFor(60'000);
  EXPECT_EQ(rig.view.calls.size(), mark);
}

// A stage without threads: the buffers upstream of it fill up and stay
// full, the ones only it feeds never see an item.
struct IdleStageCase {
  const char* name;
  // Threads per stage, in the order Put, Move1, Move2, Move3, Move4, Get.
  std::array<int, kStageCount> threads;
  std::vector<BufferId> full;
  std::vector<BufferId> untouched;
  std::vector<BufferId> flowing;  // still passing items on
};
// GoogleTest finds this by argument-dependent lookup and prints the case's name in failures
// instead of its raw bytes.
void PrintTo(const IdleStageCase& c, std::ostream* os) {
  *os << c.name;
}

class IdleStageTest : public ::testing::TestWithParam<IdleStageCase> {};

// Checks twice: after 120 simulated seconds, when the buffers should have settled, and 60 seconds
// later, to tell a buffer that is stuck from one that merely looks full at that moment.
TEST_P(IdleStageTest, UpstreamFillsDownstreamNeverMoves) {
  const IdleStageCase& c = GetParam();
  PipelineRig rig;
  rig.SetThreads(c.threads);
  rig.SetCapacities({6, 4, 5, 3});
  // Taken after the setup, so that view calls made by SetThreads and SetCapacities are left out of
  // the check at the end.
  const std::size_t mark = rig.view.calls.size();
  rig.control.Start();
  rig.env.RunFor(120'000);

  std::map<BufferId, int> putCounts;
  for (BufferId id : c.full) {
    EXPECT_EQ(rig.Buf(id).count, rig.Buf(id).capacity) << BufferName(id);
    EXPECT_EQ(static_cast<int>(rig.List(id).size()), rig.Buf(id).capacity);
    // A buffer that is refilled as fast as it drains can also be full at both checks; an unchanged
    // put count rules that out.
    putCounts[id] = rig.Buf(id).putCount;
  }
  for (BufferId id : c.untouched) {
    const BufferState& b = rig.Buf(id);
    EXPECT_EQ(b.putCount, 0) << BufferName(id);
    for (int control :
         {b.list, b.putLabel, b.countLabel, b.freeLabel, b.fillBar})
      EXPECT_EQ(rig.view.CallsOn(control), std::vector<std::string>{})
          << BufferName(id);
  }
  std::map<BufferId, int> flowed;
  for (BufferId id : c.flowing) flowed[id] = rig.Buf(id).putCount;

  rig.env.RunFor(60'000);
  for (BufferId id : c.full) {
    EXPECT_EQ(rig.Buf(id).count, rig.Buf(id).capacity) << BufferName(id);
    EXPECT_EQ(rig.Buf(id).putCount, putCounts[id]) << BufferName(id);
  }
  for (BufferId id : c.flowing)
    EXPECT_GT(rig.Buf(id).putCount, flowed[id]) << BufferName(id);
  // Of the cases below only NoPut gets here, as it alone lists neither full nor flowing buffers.
  if (c.full.empty() && c.flowing.empty()) {
    // Nothing at all moved: the window shows only Start's own writes.
    for (const std::string& call : rig.view.ChangesSince(mark))
      EXPECT_TRUE(call.rfind("SetText(1043,", 0) == 0 ||
                  call.rfind("EnableButton(", 0) == 0)
          << call;
  }
}

using B = BufferId;
// Move1 and Move2 both drain Buffer1, so with one of them idle it keeps flowing through the other
// branch. With both idle it fills up and Buffers 2 to 4 stay empty. Move3 and Move4 both feed
// Buffer4, so idling both leaves it untouched while Buffers 1 to 3 fill.
INSTANTIATE_TEST_SUITE_P(
    Stages, IdleStageTest,
    ::testing::Values(
        IdleStageCase{"NoPut",
                      {0, 2, 2, 2, 2, 2},
                      {},
                      {B::Buffer1, B::Buffer2, B::Buffer3, B::Buffer4},
                      {}},
        IdleStageCase{"NoMove1",
                      {2, 0, 2, 2, 2, 2},
                      {},
                      {B::Buffer2},
                      {B::Buffer1, B::Buffer3, B::Buffer4}},
        IdleStageCase{"NoMove2",
                      {2, 2, 0, 2, 2, 2},
                      {},
                      {B::Buffer3},
                      {B::Buffer1, B::Buffer2, B::Buffer4}},
        IdleStageCase{"NoMove1NorMove2",
                      {2, 0, 0, 2, 2, 2},
                      {B::Buffer1},
                      {B::Buffer2, B::Buffer3, B::Buffer4},
                      {}},
        IdleStageCase{"NoMove3NorMove4",
                      {2, 2, 2, 0, 0, 2},
                      {B::Buffer1, B::Buffer2, B::Buffer3},
                      {B::Buffer4},
                      {}},
        IdleStageCase{"NoGet",
                      {2, 2, 2, 2, 2, 0},
                      {B::Buffer1, B::Buffer2, B::Buffer3, B::Buffer4},
                      {},
                      {}}),
    [](const auto& info) { return std::string(info.param.name); });

// runTimeMs after the first Get transfer is the time from Start's clock
// reading to the end of that transfer.
TEST(RunTimeTest, FirstGetTransferMeasuresFromStart) {
  // One thread each in Put, Move1, Move3 and Get leaves a single route, so the first item's time
  // is a plain sum of its holds.
  PipelineRig rig;
  rig.SetThreads({1, 1, 0, 1, 0, 1});
  rig.SetSpeeds({0, 0, 0, 0, 0, 0});
  // Starts the run at a clock other than zero: a run time wrongly counted from zero would come out
  // as 3234 instead of 2000.
  rig.env.RunFor(1234);
  rig.control.Start();
  ASSERT_EQ(rig.state.startClock, 1234);
  ASSERT_TRUE(
      rig.env.RunUntil([&] { return rig.state.lastGetClock != 0; }, 60'000));
  // Four holds of 500 ms back to back: Put, Move1, Move3, Get.
  EXPECT_EQ(rig.state.lastGetClock, 1234 + 2000);
  EXPECT_EQ(rig.state.runTimeMs, 2000);
}

// Here the expected end is not worked out by hand but read from the times the view recorded for
// its calls.
TEST(RunTimeTest, TeachingRunMeasuresToTheEndOfTheFirstGetTransfer) {
  PipelineRig rig;
  rig.SetSpeeds(kTeachingSpeeds);
  rig.env.RunFor(777);
  rig.control.Start();
  // Stops at the first Get transfer, before a later one can move lastGetClock on.
  ASSERT_TRUE(
      rig.env.RunUntil([&] { return rig.state.lastGetClock != 0; }, 120'000));
  // The transfer ends with its Buffer4 fill bar, the first one written
  // after Get's first deletion.
  const auto& calls = rig.view.calls;
  const auto deleted =
      std::find(calls.begin(), calls.end(), "DeleteFirst(1003)");
  ASSERT_NE(deleted, calls.end());
  std::int64_t barAt = -1;
  // The search starts at the deletion because the moves into Buffer4 write the same bar earlier.
  for (auto it = deleted; it != calls.end(); ++it)
    if (it->rfind("SetBarPos(1008,", 0) == 0) {
      // times runs parallel to calls, so a call's index also finds its time.
      barAt = rig.view.times[it - calls.begin()];
      break;
    }
  ASSERT_NE(barAt, -1);
  // Start came at clock 777, so a bar written at 5777, say, would mean a run time of 5000.
  EXPECT_EQ(rig.state.runTimeMs, barAt - 777);
  EXPECT_EQ(rig.state.lastGetClock, barAt);
}

}  // namespace
}  // namespace varnel::testing
