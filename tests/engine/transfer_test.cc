// One transfer of each kind of worker, call by call: what the window sees,
// in which order and at which virtual time.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "control_ids.h"
#include "pipeline_rig.h"

namespace varnel::testing {
namespace {

using Calls = std::vector<std::string>;

// Put's first transfer in a teaching run with one Put thread: eleven
// workers in all, the movers still pacing when Put is done.
TEST(PutTransferTest, FirstTransferOfARun) {
  PipelineRig rig;
  rig.SetThreads({1, 2, 2, 2, 2, 2});
  rig.SetSpeeds(kTeachingSpeeds);
  rig.control.Start();
  const std::size_t mark = rig.view.calls.size();

  // The entry shows as soon as Put owns the lock, before the hold.
  ASSERT_TRUE(rig.env.RunUntil(
      [&] { return rig.List(BufferId::Buffer1).size() == 1; }, 10'000));
  EXPECT_EQ(rig.env.NowMs(), 2000);
  EXPECT_EQ(rig.Buf(BufferId::Buffer1).count, 0);
  // The count labels are written while the lock is still held.
  ASSERT_TRUE(rig.env.RunUntil(
      [&] { return rig.Buf(BufferId::Buffer1).count == 1; }, 1000));
  ASSERT_EQ(rig.env.Inspect().pendingViewCalls, 1u);
  EXPECT_NE(rig.LockOwner(BufferId::Buffer1), port::kNoWorker);

  rig.env.RunFor(2999 - rig.env.NowMs());  // the movers wake at 3000
  EXPECT_EQ(rig.view.StampedSince(mark),
            (Calls{
                "2000 InsertAtEnd(1000, ))",
                "2000 SetText(1045, 运行线程数:1)",
                "2000 SetText(1044, 等待/阻塞线程数:10)",
                "2500 SetText(1029, Buffer1数据个数：1)",
                "2500 SetText(1030, Buffer1空闲个数：9)",
                "2500 SetText(1045, 运行线程数:0)",
                "2500 SetText(1044, 等待/阻塞线程数:11)",
                "2500 SetText(1028, 已放入的数据个数：1)",
                "2500 Count(1000)",
                "2500 SetBarPos(1007, 10)",
            }));
  EXPECT_EQ(rig.Buf(BufferId::Buffer1).count, 1);
  EXPECT_EQ(rig.Buf(BufferId::Buffer1).putCount, 1);
  EXPECT_EQ(rig.state.runningThreads, 0);
}

// A mover out of a Buffer1 holding three items into an empty Buffer2, no
// other worker about.
TEST(MoveTransferTest, Move1TakesTheOldestItemOfBuffer1) {
  PipelineRig rig;
  rig.StartEmpty();
  rig.Preload(BufferId::Buffer1, {"first", "second", "third"});
  rig.state.stage(StageId::Move1).speedMs = 1000;
  const std::size_t mark = rig.view.calls.size();
  const port::WorkerId mover = rig.Spawn(StageId::Move1);

  // Both buffers' labels are written while both locks are held.
  ASSERT_TRUE(rig.env.RunUntil(
      [&] { return rig.Buf(BufferId::Buffer2).count == 1; }, 2000));
  EXPECT_EQ(rig.LockOwner(BufferId::Buffer1), mover);
  EXPECT_EQ(rig.LockOwner(BufferId::Buffer2), mover);

  rig.env.RunFor(2499 - rig.env.NowMs());  // the next transfer begins at 2500
  EXPECT_EQ(rig.view.StampedSince(mark),
            (Calls{
                "1000 SetText(1045, 运行线程数:1)",
                "1000 SetText(1044, 等待/阻塞线程数:0)",
                // The mover notes its item as the transfer begins.
                "1000 FirstText(1000)",
                "1500 DeleteFirst(1000)",
                "1500 SetText(1029, Buffer1数据个数：2)",
                "1500 SetText(1030, Buffer1空闲个数：8)",
                "1500 InsertAtEnd(1001, first)",
                "1500 SetText(1035, Buffer2数据个数：1)",
                "1500 SetText(1036, Buffer2空闲个数：9)",
                "1500 SetText(1034, 已放入的数据:1)",
                "1500 SetText(1045, 运行线程数:0)",
                "1500 SetText(1044, 等待/阻塞线程数:1)",
                "1500 Count(1000)",
                "1500 SetBarPos(1007, 20)",
                "1500 Count(1001)",
                "1500 SetBarPos(1005, 10)",
            }));
  EXPECT_EQ(rig.List(BufferId::Buffer1), (Calls{"second", "third"}));
  EXPECT_EQ(rig.List(BufferId::Buffer2), (Calls{"first"}));
  EXPECT_EQ(rig.Buf(BufferId::Buffer1).putCount, 3);  // taking adds nothing
  EXPECT_EQ(rig.Units(rig.Buf(BufferId::Buffer1).emptySlots), 8);
  EXPECT_EQ(rig.Units(rig.Buf(BufferId::Buffer2).fullSlots), 1);
}

// Every mover writes the labels of the buffers it touches, with each
// buffer's own texts; the item leaves the head of the source and joins the
// tail of the destination.
struct MoverCase {
  StageId stage;
  BufferId source, destination;
  Calls changes;  // after source {a, b, c} and destination {old}
};
void PrintTo(const MoverCase& c, std::ostream* os) {
  *os << "Move" << static_cast<int>(c.stage);
}

class MoverTest : public ::testing::TestWithParam<MoverCase> {};

TEST_P(MoverTest, MovesOldestToNewestAndWritesBothBuffersLabels) {
  const MoverCase& c = GetParam();
  PipelineRig rig;
  rig.StartEmpty();
  rig.Preload(c.source, {"a", "b", "c"});
  rig.Preload(c.destination, {"old"});
  const std::size_t mark = rig.view.calls.size();
  rig.Spawn(c.stage);

  ASSERT_TRUE(rig.env.RunUntil(
      [&] { return rig.view.ChangesSince(mark).size() >= c.changes.size(); },
      1000));
  EXPECT_EQ(rig.view.ChangesSince(mark), c.changes);
  EXPECT_EQ(rig.List(c.source), (Calls{"b", "c"}));
  EXPECT_EQ(rig.List(c.destination), (Calls{"old", "a"}));
  EXPECT_EQ(rig.Buf(c.source).count, 2);
  EXPECT_EQ(rig.Buf(c.destination).count, 2);
  EXPECT_EQ(rig.Buf(c.destination).putCount, 2);
}

INSTANTIATE_TEST_SUITE_P(
    EveryMover, MoverTest,
    ::testing::Values(
        MoverCase{
            StageId::Move1,
            BufferId::Buffer1,
            BufferId::Buffer2,
            {"SetText(1045, 运行线程数:1)", "SetText(1044, 等待/阻塞线程数:0)",
             "DeleteFirst(1000)", "SetText(1029, Buffer1数据个数：2)",
             "SetText(1030, Buffer1空闲个数：8)", "InsertAtEnd(1001, a)",
             "SetText(1035, Buffer2数据个数：2)",
             "SetText(1036, Buffer2空闲个数：8)",
             "SetText(1034, 已放入的数据:2)", "SetText(1045, 运行线程数:0)",
             "SetText(1044, 等待/阻塞线程数:1)", "SetBarPos(1007, 20)",
             "SetBarPos(1005, 20)"}},
        MoverCase{
            StageId::Move2,
            BufferId::Buffer1,
            BufferId::Buffer3,
            {"SetText(1045, 运行线程数:1)", "SetText(1044, 等待/阻塞线程数:0)",
             "DeleteFirst(1000)", "SetText(1029, Buffer1数据个数：2)",
             "SetText(1030, Buffer1空闲个数：8)", "InsertAtEnd(1002, a)",
             "SetText(1038, Buffer3数据个数：2)",
             "SetText(1039, Buffer3空闲个数：8)",
             "SetText(1037, 已放入的数据:2)", "SetText(1045, 运行线程数:0)",
             "SetText(1044, 等待/阻塞线程数:1)", "SetBarPos(1007, 20)",
             "SetBarPos(1006, 20)"}},
        MoverCase{
            StageId::Move3,
            BufferId::Buffer2,
            BufferId::Buffer4,
            {"SetText(1045, 运行线程数:1)", "SetText(1044, 等待/阻塞线程数:0)",
             "DeleteFirst(1001)", "SetText(1035, Buffer2数据个数：2)",
             "SetText(1036, Buffer2空闲个数：8)", "InsertAtEnd(1003, a)",
             "SetText(1041, Buffer4数据个数：2)",
             "SetText(1042, Buffer4空闲个数：8)",
             "SetText(1040, 已放入的数据:2)", "SetText(1045, 运行线程数:0)",
             "SetText(1044, 等待/阻塞线程数:1)", "SetBarPos(1005, 20)",
             "SetBarPos(1008, 20)"}},
        MoverCase{
            StageId::Move4,
            BufferId::Buffer3,
            BufferId::Buffer4,
            {"SetText(1045, 运行线程数:1)", "SetText(1044, 等待/阻塞线程数:0)",
             "DeleteFirst(1002)", "SetText(1038, Buffer3数据个数：2)",
             "SetText(1039, Buffer3空闲个数：8)", "InsertAtEnd(1003, a)",
             "SetText(1041, Buffer4数据个数：2)",
             "SetText(1042, Buffer4空闲个数：8)",
             "SetText(1040, 已放入的数据:2)", "SetText(1045, 运行线程数:0)",
             "SetText(1044, 等待/阻塞线程数:1)", "SetBarPos(1006, 20)",
             "SetBarPos(1008, 20)"}}),
    [](const auto& info) {
      return "Move" + std::to_string(static_cast<int>(info.param.stage));
    });

// Get discards the oldest item without reading it and writes no put label.
TEST(GetTransferTest, DiscardsTheOldestItemOfBuffer4) {
  PipelineRig rig;
  rig.StartEmpty();
  rig.Preload(BufferId::Buffer4, {"x", "y", "z"});
  const std::size_t mark = rig.view.calls.size();
  rig.Spawn(StageId::Get);

  rig.env.RunFor(999);  // the second transfer ends at 1000
  EXPECT_EQ(rig.view.StampedSince(mark),
            (Calls{
                "0 SetText(1045, 运行线程数:1)",
                "0 SetText(1044, 等待/阻塞线程数:0)",
                "500 DeleteFirst(1003)",
                "500 SetText(1041, Buffer4数据个数：2)",
                "500 SetText(1042, Buffer4空闲个数：8)",
                "500 SetText(1045, 运行线程数:0)",
                "500 SetText(1044, 等待/阻塞线程数:1)",
                "500 Count(1003)",
                "500 SetBarPos(1008, 20)",
                "500 SetText(1045, 运行线程数:1)",
                "500 SetText(1044, 等待/阻塞线程数:0)",
            }));
  EXPECT_EQ(rig.List(BufferId::Buffer4), (Calls{"y", "z"}));
  EXPECT_EQ(rig.Buf(BufferId::Buffer4).putCount, 3);
}

}  // namespace
}  // namespace varnel::testing
