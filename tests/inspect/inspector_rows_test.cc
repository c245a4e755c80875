// The inspector's tables for a run worked out by hand. One Put and one
// Move1 thread, no pauses, Buffer1 and Buffer2 of capacity 1, every other
// stage without threads:
//
//   0 ms     Put places item 1 in Buffer1 and holds the lock until 500 ms;
//            Move1 waits for data in Buffer1.
//   500 ms   Move1 takes the data and Buffer2's place, holds both locks;
//            Put has made item 2 and waits for Buffer1's place.
//   1000 ms  Move1 has moved item 1 to Buffer2 and waits for data again;
//            Put places item 2 and holds Buffer1's lock.
//   1500 ms  Put has made item 3 and waits for Buffer1's place for good;
//            Move1 takes the data of item 2 and waits for Buffer2's place
//            for good: nobody takes from Buffer2.

#include "inspect/inspector_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history_feed.h"
#include "pipeline_rig.h"

namespace varnel::testing {
namespace {

using inspect::WorkerState;

struct ThreadLine {
  std::string name;
  WorkerState state;
  std::string waitsFor;
  std::string holds;
  std::int64_t forUs;
  int itemsMoved;
  bool operator==(const ThreadLine&) const = default;
};
void PrintTo(const ThreadLine& l, std::ostream* os) {
  *os << l.name << " | " << inspect::WorkerStateText(l.state) << " | "
      << l.waitsFor << " | " << l.holds << " | " << l.forUs << " µs | "
      << l.itemsMoved;
}

struct BufferLine {
  std::string free, filled, owner, freeWaiters, filledWaiters, lockWaiters;
  bool operator==(const BufferLine&) const = default;
};
void PrintTo(const BufferLine& l, std::ostream* os) {
  *os << l.free << " | " << l.filled << " | " << l.owner << " | "
      << l.freeWaiters << " | " << l.filledWaiters << " | " << l.lockWaiters;
}

class InspectorRowsTest : public ::testing::Test {
 protected:
  InspectorRowsTest() {
    rig.SetThreads({1, 1, 0, 0, 0, 0});
    rig.SetSpeeds({0, 0, 0, 0, 0, 0});
    rig.SetCapacities({1, 1, 10, 10});
    rig.control.Start();
    RunAndWatch(rig, history, 10'000);
    snapshot = rig.env.Inspect();
    history.Observe(snapshot);
  }

  PipelineRig rig;
  inspect::RunHistory history;
  port::Snapshot snapshot;
};

TEST_F(InspectorRowsTest, ThreadsSayWhatEachWaitsForAndHolds) {
  std::vector<ThreadLine> lines;
  for (const inspect::ThreadRow& r : inspect::ThreadRows(snapshot, history))
    lines.push_back({r.name, r.state, r.waitsFor, r.holds,
                     r.forUs, r.itemsMoved});
  EXPECT_EQ(lines, (std::vector<ThreadLine>{
                       {"Put #1", WorkerState::kWaiting,
                        "Buffer1 的空位（0/1）", "", 8'500'000, 2},
                       {"Move1 #1", WorkerState::kWaiting,
                        "Buffer2 的空位（0/1）", "Buffer1 的数据", 8'500'000,
                        1},
                   }));
}

TEST_F(InspectorRowsTest, BuffersShowCountsOwnersAndWaiters) {
  std::vector<BufferLine> lines;
  for (const inspect::BufferRow& r : inspect::BufferRows(snapshot))
    lines.push_back({r.freePlaces, r.filledPlaces, r.lockOwner, r.freeWaiters,
                     r.filledWaiters, r.lockWaiters});
  EXPECT_EQ(lines, (std::vector<BufferLine>{
                       {"0/1", "0/1", "无", "Put #1", "", ""},
                       {"0/1", "1/1", "无", "Move1 #1", "", ""},
                       {"10/10", "0/10", "无", "", "", ""},
                       {"10/10", "0/10", "无", "", "", ""},
                   }));
}

// Waits are counted per unit or lock taken: Put took Buffer1's place at
// 0 ms at once and at 1000 ms after 500 ms; Move1 took Buffer1's data at
// 500 ms after 500 ms, Buffer2's place at once, and Buffer1's data at
// 1500 ms after 500 ms. No lock was ever waited for.
TEST_F(InspectorRowsTest, StatisticsOfStagesAndBuffers) {
  const std::vector<inspect::StageRow> rows =
      inspect::StageRows(snapshot, history);
  ASSERT_EQ(rows.size(), 6u);
  const inspect::StageRow& put = rows[0];
  const inspect::StageRow& move1 = rows[1];
  EXPECT_EQ(put.threads, 1);
  EXPECT_EQ(put.transfers, 2);
  EXPECT_DOUBLE_EQ(put.itemsPerSecond, 0.2);
  EXPECT_DOUBLE_EQ(put.semaphoreWaitMeanMs, 250.0);
  EXPECT_DOUBLE_EQ(put.semaphoreWaitP95Ms, 500.0);
  EXPECT_DOUBLE_EQ(put.lockWaitMeanMs, 0.0);
  EXPECT_EQ(move1.transfers, 1);
  EXPECT_NEAR(move1.semaphoreWaitMeanMs, 1000.0 / 3, 1e-9);
  EXPECT_DOUBLE_EQ(move1.semaphoreWaitP95Ms, 500.0);
  EXPECT_DOUBLE_EQ(move1.lockWaitP95Ms, 0.0);
  for (int s = 2; s < 6; ++s) {
    EXPECT_EQ(rows[s].threads, 0);
    EXPECT_EQ(rows[s].transfers, 0);
  }
  // Buffer1 holds one item from the start; Buffer2 one from 1000 ms on.
  EXPECT_NEAR(history.MeanFill(BufferId::Buffer1), 1.0, 1e-9);
  EXPECT_NEAR(history.MeanFill(BufferId::Buffer2), 0.9, 1e-9);
  EXPECT_NEAR(history.MeanFill(BufferId::Buffer3), 0.0, 1e-9);
}

TEST(DurationTextTest, SecondsMinutes) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "0.0 秒"},
      {49'999, "0.0 秒"},
      {450'000, "0.5 秒"},
      {9'940'000, "9.9 秒"},
      {12'700'000, "12 秒"},
      {60'000'000, "1 分 00 秒"},
      {185'000'000, "3 分 05 秒"}};
  for (const auto& [us, text] : cases)
    EXPECT_EQ(inspect::DurationText(us), text) << us;
}

}  // namespace
}  // namespace varnel::testing
