// What the inspector says when a run cannot go on: real runs on the
// simulated clock, the explanation read from a snapshot at known times.
// Every expected text is written out by hand.

#include "inspect/stall_explanation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "pipeline_rig.h"
#include "stage_route.h"

namespace varnel::testing {
namespace {

using inspect::DiagnoseStall;
using inspect::ExplainStall;
using inspect::StallReport;
using Counts = std::array<int, kBufferCount>;
using Stages = std::vector<StageId>;

// The expected texts rest on this route: Put fills Buffer1, which Move1 and Move2 empty; Move1
// goes through Buffer2 to Move3, Move2 through Buffer3 to Move4; Move3 and Move4 both fill
// Buffer4, which Get empties. A blockage at Buffer4 therefore spreads back along both branches to
// Put, and a dry Buffer1 spreads forward to Get.
constexpr StageId kPut = StageId::Put;
constexpr StageId kMove1 = StageId::Move1;
constexpr StageId kMove2 = StageId::Move2;
constexpr StageId kMove3 = StageId::Move3;
constexpr StageId kMove4 = StageId::Move4;
constexpr StageId kGet = StageId::Get;

// Indexed by stage from Put to Get. Twelve threads in all, the number the pause text of the Paused
// case spells out; with Get at 0 it becomes 10.
constexpr std::array<int, kStageCount> kTwoEach = {2, 2, 2, 2, 2, 2};
constexpr Counts kTen = {10, 10, 10, 10};

// Expected for a live, unpaused run with an empty stuck list. The case tables below copy this
// string while they are being initialized, so it has to stay defined above them.
const std::string kNoStall = "没有停滞：每个等待的线程都会被其他线程唤醒。";
const std::string kNoRun = "没有正在运行的线程。";

// Uses the value of the BufferId as the index, so the result lines up with the hand-written lists,
// Buffer1 first.
Counts CountsOf(PipelineRig& rig) {
  Counts out{};
  for (BufferId b : kAllBuffers) out[static_cast<int>(b)] = rig.Buf(b).count;
  return out;
}

// Joins the names with single spaces so that a failed comparison prints readable stages. The
// comparison is sensitive to order: the stuck lists in the tables must follow the order of the
// report, from Put to Get.
std::string StageList(const Stages& stages) {
  std::string out;
  for (StageId s : stages)
    out += std::string(out.empty() ? "" : " ") + StageName(s);
  return out;
}

// The text at one moment, with the buffer counts that show the run is
// where the text expects it (before or after a buffer fills).
struct Moment {
  // Absolute time on the simulated clock, not a step from the previous moment. Moments of one case
  // must be in ascending order, because the tests run the clock forward by the difference.
  std::int64_t atMs;
  // An item still counts in its buffer while the thread moving it waits for a place further on.
  // That is why a Buffer1 of two places shows 2 when both are kept by waiting Move1 threads.
  Counts counts;
  std::string text;
};

// Checks the report of the snapshot at `m` and that the plain text agrees.
void ExpectMoment(PipelineRig& rig, const Moment& m, const Stages& stuck) {
  SCOPED_TRACE("at " + std::to_string(m.atMs) + " ms");
  // A fatal failure here leaves only this helper: the other checks of this moment are skipped, and
  // the calling loop goes on with the next moment.
  ASSERT_EQ(rig.env.NowMs(), m.atMs);
  EXPECT_EQ(CountsOf(rig), m.counts);
  // Both entry points get the same snapshot, so a difference between their texts cannot come from
  // the run having moved on.
  const port::Snapshot snap = rig.env.Inspect();
  const StallReport r = DiagnoseStall(snap);
  EXPECT_EQ(r.text, m.text);
  EXPECT_EQ(ExplainStall(snap), m.text);
  EXPECT_EQ(StageList(r.stuck), StageList(stuck));
  // Derived from the stuck list rather than stored in the tables: with no pause involved, a run
  // counts as stalled exactly when some stage is stuck.
  EXPECT_EQ(r.stalled, !stuck.empty());
  // This helper is for live, unpaused runs only; paused and absent runs are checked in the
  // RunStates test.
  EXPECT_FALSE(r.paused);
  EXPECT_FALSE(r.noRun);
}

// A configuration set before Start, read at several times of its run.
struct ConfigCase {
  const char* name;
  std::array<int, kStageCount> threads;
  Counts capacities;
  // One list for all moments of the case, because a stage is reported as soon as its wait is
  // certain, not when it begins. In GetNoThreads at 10'000 ms Buffer4 holds 9 of 10 and nothing is
  // full, yet Put is already listed. Stages without threads are not listed themselves.
  Stages stuck;
  std::vector<Moment> moments;
};

// Moments of one case differ in wording as waits turn from coming to present. In GetNoThreads at
// 30'000 ms the counts are 2, 9, 10, 10: Buffer3 is full, so Move2 waits from now on, while
// Buffer2 lacks one item, so Move1 and then Put are still said to wait later. At 60'000 ms all
// four are full and no future wording is left.
const ConfigCase kConfigCases[] = {
    {"Default",
     kTwoEach,
     kTen,
     {},
     {{0, {0, 0, 0, 0}, kNoStall}, {60'000, {2, 0, 0, 1}, kNoStall}}},
    {"GetNoThreads",
     {2, 2, 2, 2, 2, 0},
     kTen,
     {kPut, kMove1, kMove2, kMove3, kMove4},
     {{10'000,
       {2, 0, 0, 9},
       "Get 没有线程：Buffer4 满后 Move3、Move4 将一直等待空位，随后 "
       "Buffer2、Buffer3 会填满，Move1、Move2 也将一直等待空位，最后 Buffer1 "
       "会填满，Put 也将一直等待空位。"},
      {15'000,
       {2, 2, 2, 10},
       "Get 没有线程：Buffer4 已满，Move3、Move4 从此一直等待空位，随后 "
       "Buffer2、Buffer3 会填满，Move1、Move2 也将一直等待空位，最后 Buffer1 "
       "会填满，Put 也将一直等待空位。"},
      {30'000,
       {2, 9, 10, 10},
       "Get 没有线程：Buffer4 已满，Move3、Move4 从此一直等待空位，Buffer3 "
       "已满，Move2 也从此一直等待空位，随后 Buffer2 会填满，Move1 "
       "也将一直等待空位，最后 Buffer1 会填满，Put 也将一直等待空位。"},
      {60'000,
       {10, 10, 10, 10},
       "Get 没有线程：Buffer4 已满，Move3、Move4 从此一直等待空位，Buffer2、"
       "Buffer3 已满，Move1、Move2 也从此一直等待空位，Buffer1 已满，Put "
       "也从此一直等待空位。"}}},
    // Nothing ever enters, so every buffer is empty for good from the start.
    {"PutNoThreads",
     {0, 2, 2, 2, 2, 2},
     kTen,
     {kMove1, kMove2, kMove3, kMove4, kGet},
     {{0,
       {0, 0, 0, 0},
       "Put 没有线程：Buffer1 已空，Move1、Move2 从此一直等待数据，Buffer2、"
       "Buffer3 已空，Move3、Move4 也从此一直等待数据，Buffer4 已空，Get "
       "也从此一直等待数据。"},
      {60'000,
       {0, 0, 0, 0},
       "Put 没有线程：Buffer1 已空，Move1、Move2 从此一直等待数据，Buffer2、"
       "Buffer3 已空，Move3、Move4 也从此一直等待数据，Buffer4 已空，Get "
       "也从此一直等待数据。"}}},
    // Move2 still drains Buffer1 and Move4 still fills Buffer4.
    {"Move1NoThreads",
     {2, 0, 2, 2, 2, 2},
     kTen,
     {kMove3},
     {{60'000,
       {2, 0, 0, 1},
       "Move1 没有线程：Buffer2 已空，Move3 从此一直等待数据。"}}},
    {"Move1AndMove2NoThreads",
     {2, 0, 0, 2, 2, 2},
     kTen,
     {kPut, kMove3, kMove4, kGet},
     {{3'000,
       {6, 0, 0, 0},
       "Move1、Move2 没有线程：Buffer1 满后 Put 将一直等待空位，Buffer2、"
       "Buffer3 已空，Move3、Move4 从此一直等待数据，Buffer4 已空，Get "
       "也从此一直等待数据。"},
      {15'000,
       {10, 0, 0, 0},
       "Move1、Move2 没有线程：Buffer1 已满，Put 从此一直等待空位，Buffer2、"
       "Buffer3 已空，Move3、Move4 从此一直等待数据，Buffer4 已空，Get "
       "也从此一直等待数据。"}}},
    {"Move3NoThreads",
     {2, 2, 2, 0, 2, 2},
     kTen,
     {kMove1},
     {{15'000,
       {2, 8, 0, 0},
       "Move3 没有线程：Buffer2 满后 Move1 将一直等待空位。"},
      {20'000,
       {2, 10, 0, 1},
       "Move3 没有线程：Buffer2 已满，Move1 从此一直等待空位。"}}},
    // A whole branch without threads is idle, not stuck.
    {"Move1AndMove3NoThreads",
     {2, 0, 2, 0, 2, 2},
     kTen,
     {},
     {{60'000, {2, 0, 0, 1}, kNoStall}}},
    {"Buffer1CapacityZero",
     kTwoEach,
     {0, 10, 10, 10},
     {kPut, kMove1, kMove2, kMove3, kMove4, kGet},
     {{60'000,
       {0, 0, 0, 0},
       "Buffer1 容量为 0：Put 的线程永远得不到空位，Move1、Move2 "
       "的线程永远得不到数据，Buffer2、Buffer3 已空，Move3、Move4 "
       "也从此一直等待数据，Buffer4 已空，Get 也从此一直等待数据。"}}},
    {"Buffer2CapacityZero",
     kTwoEach,
     {10, 0, 10, 10},
     {kMove1, kMove3},
     {{60'000,
       {4, 0, 0, 1},
       "Buffer2 容量为 0：Move1 的线程永远得不到空位，Move3 "
       "的线程永远得不到数据。"}}},
    {"Buffer4CapacityZero",
     kTwoEach,
     {10, 10, 10, 0},
     {kPut, kMove1, kMove2, kMove3, kMove4, kGet},
     {{15'000,
       {2, 8, 6, 0},
       "Buffer4 容量为 0：Move3、Move4 的线程永远得不到空位，Get "
       "的线程永远得不到数据，随后 Buffer2、Buffer3 会填满，Move1、Move2 "
       "也将一直等待空位，最后 Buffer1 会填满，Put 也将一直等待空位。"},
      {20'000,
       {2, 10, 9, 0},
       "Buffer4 容量为 0：Move3、Move4 的线程永远得不到空位，Get "
       "的线程永远得不到数据，Buffer2 已满，Move1 也从此一直等待空位，随后 "
       "Buffer3 会填满，Move2 也将一直等待空位，最后 Buffer1 会填满，Put "
       "也将一直等待空位。"},
      {30'000,
       {10, 10, 10, 0},
       "Buffer4 容量为 0：Move3、Move4 的线程永远得不到空位，Get "
       "的线程永远得不到数据，Buffer2、Buffer3 已满，Move1、Move2 "
       "也从此一直等待空位，Buffer1 已满，Put 也从此一直等待空位。"}}},
    {"PutNoThreadsAndBuffer3CapacityZero",
     {0, 2, 2, 2, 2, 2},
     {10, 10, 0, 10},
     {kMove1, kMove2, kMove3, kMove4, kGet},
     {{60'000,
       {0, 0, 0, 0},
       "Put 没有线程，Buffer3 容量为 0：Move2 的线程永远得不到空位，Move4 "
       "的线程永远得不到数据，Buffer1 已空，Move1 从此一直等待数据，Buffer2 "
       "已空，Move3 也从此一直等待数据，Buffer4 已空，Get "
       "也从此一直等待数据。"}}},
    {"GetNoThreadsAndBuffer2CapacityZero",
     {2, 2, 2, 2, 2, 0},
     {10, 0, 10, 10},
     {kPut, kMove1, kMove2, kMove3, kMove4},
     {{15'000,
       {4, 0, 3, 10},
       "Get 没有线程，Buffer2 容量为 0：Move1 的线程永远得不到空位，Move3 "
       "的线程永远得不到数据，Buffer4 已满，Move4 从此一直等待空位，随后 "
       "Buffer3 会填满，Move2 也将一直等待空位，最后 Buffer1 会填满，Put "
       "也将一直等待空位。"},
      {30'000,
       {10, 0, 10, 10},
       "Get 没有线程，Buffer2 容量为 0：Move1 的线程永远得不到空位，Move3 "
       "的线程永远得不到数据，Buffer4 已满，Move4 从此一直等待空位，Buffer3 "
       "已满，Move2 也从此一直等待空位，Buffer1 已满，Put "
       "也从此一直等待空位。"}}},
    // Each Move1 thread takes an item's unit of Buffer1 and then waits for a
    // place in Buffer2 that never comes; two of them keep both places of
    // Buffer1, and the branch through Buffer3 dries up too.
    {"Buffer2CapacityZeroAndBuffer1OfTwo",
     kTwoEach,
     {2, 0, 10, 10},
     {kPut, kMove1, kMove2, kMove3, kMove4, kGet},
     {{0,
       {0, 0, 0, 0},
       "Buffer2 容量为 0：Move1 的线程永远得不到空位，Move3 "
       "的线程永远得不到数据，随后 Buffer1 的全部位置终将被等待空位的 Move1 "
       "线程占住，Put 将一直等待空位，Move2 将一直等待数据，随后 Buffer3 "
       "会被取空，Move4 也将一直等待数据，最后 Buffer4 会被取空，Get "
       "也将一直等待数据。"},
      {15'000,
       {2, 0, 0, 0},
       "Buffer2 容量为 0：Move1 的线程永远得不到空位，Move3 "
       "的线程永远得不到数据，Buffer1 的全部位置已被等待空位的 Move1 "
       "线程占住，Put 从此一直等待空位，Move2 从此一直等待数据，Buffer3 "
       "已空，Move4 也从此一直等待数据，Buffer4 已空，Get "
       "也从此一直等待数据。"}}},
    {"Move3NoThreadsAndBuffer1OfTwo",
     {2, 2, 2, 0, 2, 2},
     {2, 10, 10, 10},
     {kPut, kMove1, kMove2, kMove4, kGet},
     {{20'000,
       {0, 10, 2, 0},
       "Move3 没有线程：Buffer2 已满，Move1 从此一直等待空位，随后 Buffer1 "
       "的全部位置终将被等待空位的 Move1 线程占住，Put 将一直等待空位，Move2 "
       "将一直等待数据，随后 Buffer3 会被取空，Move4 也将一直等待数据，最后 "
       "Buffer4 会被取空，Get 也将一直等待数据。"},
      {30'000,
       {2, 10, 0, 0},
       "Move3 没有线程：Buffer2 已满，Move1 从此一直等待空位，Buffer1 "
       "的全部位置已被等待空位的 Move1 线程占住，Put 从此一直等待空位，Move2 "
       "从此一直等待数据，Buffer3 已空，Move4 也从此一直等待数据，Buffer4 "
       "已空，Get 也从此一直等待数据。"}}},
};

// Each case gets a fresh rig, but its moments share one continuous run, so a later moment depends
// on everything that ran before it.
TEST(StallExplanationTest, ConfigurationsOverTime) {
  for (const ConfigCase& c : kConfigCases) {
    SCOPED_TRACE(c.name);
    PipelineRig rig;
    // Threads and capacities are both set before Start, so the run has its unusual configuration
    // from time 0.
    rig.SetThreads(c.threads);
    rig.SetCapacities(c.capacities);
    rig.control.Start();
    for (const Moment& m : c.moments) {
      // RunFor takes a duration, hence the subtraction: the moments 10'000, 15'000 and 30'000
      // become steps of 10'000, 5'000 and 15'000. A moment at 0 is read right after Start.
      rig.env.RunFor(m.atMs - rig.env.NowMs());
      ExpectMoment(rig, m, c.stuck);
    }
  }
}

// Threads of some stages end while items are on their way: the buffers
// below them still hold data, so the waits are still to come.
struct VanishCase {
  const char* name;
  // Stages whose threads are stopped during the run. They start with threads like the others,
  // which is what sets these cases apart from a thread count of 0.
  Stages gone;
  Stages stuck;
  // The first moment must lie after the stops, which come at 20'000 ms or a little later.
  std::vector<Moment> moments;
};

// In both cases Buffer1 still holds 2 items at 20'500 ms, so no wait is final yet. By 22'500 ms
// they have moved on and Buffer4 has gone from 6 to 8. With Get gone as well, 8 of 10 leaves room,
// so the movers end up waiting for items, not for places; before that the text leaves both
// outcomes open.
const VanishCase kVanishCases[] = {
    {"Put",
     {kPut},
     {kMove1, kMove2, kMove3, kMove4, kGet},
     {{20'500,
       {2, 0, 0, 6},
       "Put 没有线程：Buffer1 被取空后 Move1、Move2 将一直等待数据，随后 "
       "Buffer2、Buffer3 会被取空，Move3、Move4 也将一直等待数据，最后 "
       "Buffer4 会被取空，Get 也将一直等待数据。"},
      {22'500,
       {0, 0, 0, 8},
       "Put 没有线程：Buffer1 已空，Move1、Move2 从此一直等待数据，Buffer2、"
       "Buffer3 已空，Move3、Move4 也从此一直等待数据，最后 Buffer4 "
       "会被取空，Get 也将一直等待数据。"},
      {38'500,
       {0, 0, 0, 0},
       "Put 没有线程：Buffer1 已空，Move1、Move2 从此一直等待数据，Buffer2、"
       "Buffer3 已空，Move3、Move4 也从此一直等待数据，Buffer4 已空，Get "
       "也从此一直等待数据。"}}},
    // The movers have neither new items nor a way out: where each one
    // stops depends on what is left, until Buffer1 runs dry.
    {"PutAndGet",
     {kPut, kGet},
     {kMove1, kMove2, kMove3, kMove4},
     {{20'500,
       {2, 0, 0, 6},
       "Put、Get 没有线程：Move1、Move2、Move3、Move4 "
       "前后都已断流，最终将一直等待数据或空位。"},
      {22'500,
       {0, 0, 0, 8},
       "Put、Get 没有线程：Buffer1 已空，Move1、Move2 "
       "从此一直等待数据，Buffer2、Buffer3 已空，Move3、Move4 "
       "也从此一直等待数据。"}}},
};

TEST(StallExplanationTest, ThreadsEndingMidRun) {
  for (const VanishCase& c : kVanishCases) {
    SCOPED_TRACE(c.name);
    PipelineRig rig;
    // The times and counts in the table hold for these speeds only; changing them means working
    // out the moments again.
    rig.SetSpeeds(kTeachingSpeeds);
    rig.control.Start();
    rig.env.RunFor(20'000);
    // Stop them between two transfers, holding nothing, so that all they
    // leave behind is the items already placed.
    const auto ofGone = [&](const port::WorkerInfo& w) {
      // May come back empty for a worker that belongs to no stage; such a worker is never stopped.
      const auto s = StageOfWorker(w);
      return s && std::find(c.gone.begin(), c.gone.end(), *s) != c.gone.end();
    };
    // A thread stopped in the middle of a transfer would still hold units or a lock, and others
    // could then be stuck for a reason the expected texts do not name.
    ASSERT_TRUE(rig.env.RunUntil(
        [&] {
          // Takes a new snapshot at each evaluation, since what the workers hold changes as the
          // clock advances. All threads of the gone stages must be empty-handed at the same
          // instant.
          for (const port::WorkerInfo& w : rig.env.Inspect().workers)
            if (ofGone(w) && !w.holds.empty()) return false;
          return true;
        },
        10'000));
    // No simulated time is run between the check above and these stops, so none of the threads can
    // pick up something in between.
    for (const port::WorkerInfo& w : rig.env.Inspect().workers)
      if (ofGone(w)) rig.env.Stop(w.id);
    for (const Moment& m : c.moments) {
      rig.env.RunFor(m.atMs - rig.env.NowMs());
      ExpectMoment(rig, m, c.stuck);
    }
  }
}

// Runs that are not running, paused runs and what 继续 brings back.
struct RunStateCase {
  const char* name;
  std::array<int, kStageCount> threads;
  // Drives the whole run, Start included, on a rig whose threads are already set. The snapshot is
  // taken as soon as it returns, so its last step decides the moment that is judged.
  std::function<void(PipelineRig&)> script;
  std::string text;
  // Filled by position in the table: true, false means no run, and false, true means paused. No
  // case sets both.
  bool noRun, paused;
  // May be filled while paused is true: a pause does not hide a stall, and its text then follows
  // the pause sentence.
  Stages stuck;
};

const RunStateCase kRunStateCases[] = {
    {"BeforeStart", kTwoEach, [](PipelineRig&) {}, kNoRun, true, false, {}},
    {"StartDeclined",
     kTwoEach,
     [](PipelineRig& rig) {
       // The refusal has to be in place before Start is called, so that no run comes about.
       rig.dialogs.confirm = false;
       rig.control.Start();
     },
     kNoRun,
     true,
     false,
     {}},
    {"StartedWithoutThreads",
     {0, 0, 0, 0, 0, 0},
     [](PipelineRig& rig) {
       rig.control.Start();
       // Time passes, yet with no threads at all the report is that nothing runs, not that six
       // stages are stuck.
       rig.env.RunFor(5'000);
     },
     kNoRun,
     true,
     false,
     {}},
    {"AfterEnd",
     kTwoEach,
     [](PipelineRig& rig) {
       rig.control.Start();
       rig.env.RunFor(5'000);
       rig.control.End();
       rig.env.RunFor(1'000);
     },
     kNoRun,
     true,
     false,
     {}},
    // After End a stalled run is no run either.
    {"AfterEndOfStalledRun",
     {2, 2, 2, 2, 2, 0},
     [](PipelineRig& rig) {
       rig.control.Start();
       rig.env.RunFor(60'000);
       // No time is run after End: the stall must be gone from the report at once, although the
       // same threads in GetNoThreads have five stuck stages at 60'000 ms.
       rig.control.End();
     },
     kNoRun,
     true,
     false,
     {}},
    {"Paused",
     kTwoEach,
     [](PipelineRig& rig) {
       rig.control.Start();
       rig.env.RunFor(5'000);
       rig.control.Pause();
       rig.env.RunFor(3'000);
     },
     "运行已暂停：全部 12 个线程都已挂起，按“继续”后才会接着运行。",
     false,
     true,
     {}},
    {"ContinuedAfterPause",
     kTwoEach,
     [](PipelineRig& rig) {
       rig.control.Start();
       rig.env.RunFor(5'000);
       rig.control.Pause();
       rig.env.RunFor(3'000);
       rig.control.Continue();
       // Lets the resumed threads work for a while, so the report must return to the plain
       // no-stall text with the pause flag cleared.
       rig.env.RunFor(1'000);
     },
     kNoStall,
     false,
     false,
     {}},
    {"PausedWhileGetHasNoThreads",
     {2, 2, 2, 2, 2, 0},
     [](PipelineRig& rig) {
       rig.control.Start();
       rig.env.RunFor(15'000);
       // Pins the run to the second moment of GetNoThreads, whose stall text is expected again
       // after the pause sentence. A failure leaves only this lambda, before the pause, and the
       // checks in the test still run. The extra parentheses keep the macro from splitting the
       // braces at their commas.
       ASSERT_EQ(CountsOf(rig), (Counts{2, 2, 2, 10}));
       rig.control.Pause();
       rig.env.RunFor(3'000);
     },
     "运行已暂停：全部 10 个线程都已挂起，按“继续”后才会接着运行。此外，Get "
     "没有线程：Buffer4 已满，Move3、Move4 从此一直等待空位，随后 Buffer2、"
     "Buffer3 会填满，Move1、Move2 也将一直等待空位，最后 Buffer1 会填满，Put "
     "也将一直等待空位。",
     false,
     true,
     {kPut, kMove1, kMove2, kMove3, kMove4}},
    {"PausedWithBuffer2OfCapacityZero",
     {2, 2, 2, 2, 2, 2},
     [](PipelineRig& rig) {
       // Set here because the case struct has no field for capacities; it must come before Start.
       rig.SetCapacities({10, 0, 10, 10});
       rig.control.Start();
       rig.env.RunFor(10'000);
       // The snapshot follows the pause directly, so all 12 threads must already be reported as
       // suspended.
       rig.control.Pause();
     },
     "运行已暂停：全部 12 个线程都已挂起，按“继续”后才会接着运行。此外，"
     "Buffer2 容量为 0：Move1 的线程永远得不到空位，Move3 "
     "的线程永远得不到数据。",
     false,
     true,
     {kMove1, kMove3}},
};

// Compares the flags case by case, unlike the helper for live runs, which expects both to be
// false.
TEST(StallExplanationTest, RunStates) {
  for (const RunStateCase& c : kRunStateCases) {
    SCOPED_TRACE(c.name);
    PipelineRig rig;
    rig.SetThreads(c.threads);
    c.script(rig);
    const port::Snapshot snap = rig.env.Inspect();
    const StallReport r = DiagnoseStall(snap);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(ExplainStall(snap), c.text);
    EXPECT_EQ(r.noRun, c.noRun);
    EXPECT_EQ(r.paused, c.paused);
    // A pause alone counts as stalled: the Paused case has an empty stuck list and still expects
    // true. Without a run both operands are false, and so is the result.
    EXPECT_EQ(r.stalled, c.paused || !c.stuck.empty());
    EXPECT_EQ(StageList(r.stuck), StageList(c.stuck));
  }
}

}  // namespace
}  // namespace varnel::testing
