// The inspector's history of a run, folded from the event stream of a real
// pipeline on the simulated clock and checked against what the pipeline
// itself keeps: its counters, the item numbers in each buffer, and the
// clock times at which the workers' pauses must end.

#include "inspect/run_history.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "history_feed.h"
#include "pipeline_rig.h"
#include "stage_route.h"

namespace varnel::testing {
namespace {

using inspect::RunHistory;
using inspect::WorkerState;

TEST(RunHistoryTest, NamesCountsAndBufferContentsAgreeWithThePipeline) {
  PipelineRig rig;
  rig.SetThreads({2, 1, 1, 1, 1, 2});
  rig.SetSpeeds({0, 300, 300, 300, 300, 300});
  RunHistory h;
  rig.control.Start();
  RunAndWatch(rig, h, 20'000);

  std::vector<std::string> names;
  for (const auto& [id, w] : h.workers()) names.push_back(w.name);
  // Created stage by stage, the highest slot first.
  EXPECT_EQ(names, (std::vector<std::string>{"Put #2", "Put #1", "Move1 #1",
                                             "Move2 #1", "Move3 #1", "Move4 #1",
                                             "Get #2", "Get #1"}));
  int placed = 0;
  int taken = 0;
  for (const auto& [id, w] : h.workers()) {
    if (w.stage == StageId::Put) placed += w.itemsMoved;
    if (w.stage == StageId::Get) taken += w.itemsMoved;
  }
  EXPECT_EQ(placed, rig.Buf(BufferId::Buffer1).putCount);
  EXPECT_GT(taken, 0);
  EXPECT_EQ(h.Stats(StageId::Get).transfers, taken);
  for (BufferId b : kAllBuffers) {
    const std::deque<std::uint64_t>& ids = rig.Buf(b).itemIds;
    EXPECT_EQ(
        std::vector<std::uint64_t>(h.ItemsIn(b).begin(), h.ItemsIn(b).end()),
        std::vector<std::uint64_t>(ids.begin(), ids.end()))
        << BufferName(b);
  }
  EXPECT_EQ(h.lostEvents(), 0u);
}

// An item Get has taken went Put → Buffer1 → Move1 or Move2 → Buffer2 or
// Buffer3 → Move3 or Move4 → Buffer4 → Get, in time order.
TEST(RunHistoryTest, AnItemsPathRunsFromPutToGet) {
  PipelineRig rig;
  rig.SetThreads({1, 1, 1, 1, 1, 1});
  rig.SetSpeeds({0, 0, 0, 0, 0, 0});
  RunHistory h;
  rig.control.Start();
  RunAndWatch(rig, h, 10'000);

  const inspect::ItemHistory* first = h.FindItem(1);
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(first->taken);
  ASSERT_EQ(first->steps.size(), 6u);
  const auto stageOf = [&](port::WorkerId id) {
    return *h.FindWorker(id)->stage;
  };
  EXPECT_EQ(stageOf(first->maker), StageId::Put);
  const std::vector<std::pair<BufferId, bool>> path = {
      {BufferId::Buffer1, true},      {BufferId::Buffer1, false},
      {first->steps[2].buffer, true}, {first->steps[2].buffer, false},
      {BufferId::Buffer4, true},      {BufferId::Buffer4, false}};
  for (std::size_t i = 0; i < path.size(); ++i) {
    EXPECT_EQ(first->steps[i].buffer, path[i].first) << i;
    EXPECT_EQ(first->steps[i].entered, path[i].second) << i;
    if (i > 0) {
      EXPECT_GE(first->steps[i].timeUs, first->steps[i - 1].timeUs);
    }
  }
  EXPECT_TRUE(first->steps[2].buffer == BufferId::Buffer2 ||
              first->steps[2].buffer == BufferId::Buffer3);
  EXPECT_EQ(stageOf(first->steps[5].worker), StageId::Get);
  // A transfer holds its locks for half a second: the item leaves each
  // buffer no sooner than that after it entered.
  EXPECT_GE(first->steps[1].timeUs - first->steps[0].timeUs,
            kTransferHoldMs * 1000);
  EXPECT_LE(first->madeUs, first->steps[0].timeUs);
}

// The one Put worker of a run with a 2000 ms pause: it pauses from the
// start, makes its first item at 2000 ms, and transfers (holding Buffer1's
// lock for half a second) until 2500 ms, when it writes the window.
TEST(RunHistoryTest, StretchesFollowTheClock) {
  PipelineRig rig;
  rig.SetThreads({1, 0, 0, 0, 0, 0});
  rig.SetSpeeds({2000, 0, 0, 0, 0, 0});
  RunHistory h;
  rig.control.Start();
  RunAndWatch(rig, h, 3000);
  const inspect::WorkerTrack& put = h.workers().begin()->second;
  std::vector<std::pair<std::int64_t, WorkerState>> seen;
  for (const inspect::StateStretch& s : put.stretches)
    seen.push_back({(s.startUs - h.startUs()) / 1000, s.state});
  ASSERT_GE(seen.size(), 5u);
  EXPECT_EQ(seen[0].second, WorkerState::kStarting);
  EXPECT_EQ(seen[1], std::make_pair(std::int64_t{0}, WorkerState::kPacing));
  EXPECT_EQ(seen[2],
            std::make_pair(std::int64_t{2000}, WorkerState::kProducing));
  // Waiting and the window's showing of the entry come before the hold.
  bool transferredAt2000 = false;
  bool writingAt2500 = false;
  for (const auto& [ms, state] : seen) {
    transferredAt2000 |= ms == 2000 && state == WorkerState::kTransferring;
    writingAt2500 |= ms == 2500 && state == WorkerState::kWriting;
  }
  EXPECT_TRUE(transferredAt2000);
  EXPECT_TRUE(writingAt2500);
  // Made when its pause ended, not when the pause began.
  const inspect::ItemHistory* first = h.FindItem(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->madeUs - h.startUs(), 2'000'000);
  EXPECT_EQ(first->steps.front().timeUs - h.startUs(), 2'000'000);
}

TEST(RunHistoryTest, PauseEndAndTheNextRun) {
  PipelineRig rig;
  rig.SetThreads({1, 1, 1, 1, 1, 1});
  RunHistory h;
  rig.control.Start();
  RunAndWatch(rig, h, 5000);
  rig.control.Pause();
  Refresh(rig, h);
  for (const auto& [id, w] : h.workers())
    EXPECT_EQ(w.state(), WorkerState::kSuspended) << w.name;
  rig.control.Continue();
  RunAndWatch(rig, h, 1000);
  rig.control.End();
  rig.env.Settle();
  Refresh(rig, h);
  for (const auto& [id, w] : h.workers()) {
    EXPECT_EQ(w.state(), WorkerState::kStopped) << w.name;
    EXPECT_TRUE(w.exited) << w.name;
  }
  const std::size_t firstRunWorkers = h.workers().size();
  EXPECT_EQ(firstRunWorkers, 6u);

  // The next run starts from nothing: its items are numbered from 1 again,
  // and the item 1 there is the new run's.
  rig.control.Reset();
  rig.SetThreads({2, 0, 0, 0, 0, 0});
  const std::int64_t nextStartUs = rig.env.ClockMs() * 1000;
  rig.control.Start();
  RunAndWatch(rig, h, 500);
  EXPECT_EQ(h.workers().size(), 2u);
  EXPECT_GE(h.startUs(), nextStartUs);
  if (const inspect::ItemHistory* first = h.FindItem(1))
    EXPECT_GE(first->madeUs, nextStartUs);
}

// History older than the limit goes, and the history says so.
TEST(RunHistoryTest, DropsWhatIsOlderThanTheLimit) {
  PipelineRig rig;
  rig.SetThreads({1, 1, 1, 1, 1, 1});
  rig.SetSpeeds({0, 0, 0, 0, 0, 0});
  inspect::HistoryLimits limits;
  limits.keepUs = 5'000'000;  // 5 s
  RunHistory h(limits);
  rig.control.Start();
  RunAndWatch(rig, h, 20'000);
  EXPECT_GT(h.droppedBeforeUs(), h.startUs());
  EXPECT_GE(h.events().front().time, h.nowUs() - limits.keepUs);
  for (const auto& [id, w] : h.workers())
    EXPECT_LE(w.stretches.front().startUs, h.nowUs() - limits.keepUs)
        << "the stretch under the horizon stays";
  EXPECT_EQ(h.FindItem(1), nullptr);
}

}  // namespace
}  // namespace varnel::testing
