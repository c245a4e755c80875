// The inspector's texts the engine words, in English: why a run stalls,
// what a worker does, how long it has been so. Real runs on the simulated
// clock; every expected text is written out by hand.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "inspect/inspector_rows.h"
#include "inspect/stall_analysis.h"
#include "inspect/stall_explanation.h"
#include "inspect/stall_wording.h"
#include "inspect/worker_state.h"
#include "pipeline_rig.h"
#include "stage_route.h"

namespace varnel::testing {
namespace {

// Checks English wording against literal strings, and in places against what the same call gives
// when no language is passed. Each stall case sets up a fresh rig, lets its script drive the
// simulated clock, then words a single snapshot. States and durations are plain value-to-text
// checks that need no rig. The row test stalls a run and compares the English table with the
// default one, turning the Chinese list separators into English ones first.
constexpr Language kEn = Language::kEnglish;

// Threads are listed in stage order, Put, Move1 to Move4, Get, and capacities from Buffer1 to
// Buffer4. The script runs after both are set, so it has to start the run itself; an empty one
// leaves nothing running.
struct StallCase {
  const char* name;
  std::array<int, kStageCount> threads;
  std::array<int, kBufferCount> capacities;
  std::function<void(PipelineRig&)> script;
  std::string english;
};

const StallCase kStallCases[] = {
    {"NoRun",
     {2, 2, 2, 2, 2, 2},
     {10, 10, 10, 10},
     [](PipelineRig&) {},
     "No thread is running."},
    {"Flowing",
     {2, 2, 2, 2, 2, 2},
     {10, 10, 10, 10},
     [](PipelineRig& rig) {
       rig.control.Start();
       rig.env.RunFor(10'000);
     },
     "No stall: every waiting thread will be woken by another thread."},
    {"GetNoThreadsEarly",
     {2, 2, 2, 2, 2, 0},
     {10, 10, 10, 10},
     [](PipelineRig& rig) {
       rig.control.Start();
       rig.env.RunFor(10'000);
     },
     "Get has no threads: once Buffer4 is full, Move3 and Move4 will wait "
     "forever for a free place, then Buffer2 and Buffer3 will fill up, Move1 "
     "and Move2 will also wait forever for a free place, finally Buffer1 will "
     "fill up, Put will also wait forever for a free place."},
    {"GetNoThreadsAllFull",
     {2, 2, 2, 2, 2, 0},
     {10, 10, 10, 10},
     [](PipelineRig& rig) {
       // Same setup as the case before, run for 60 s instead of 10 s: by now the buffers have
       // filled, so the text changes from what will happen to what has happened.
       rig.control.Start();
       rig.env.RunFor(60'000);
     },
     "Get has no threads: Buffer4 is full, Move3 and Move4 wait from now on "
     "for a free place, Buffer2 and Buffer3 are full, Move1 and Move2 also "
     "wait from now on for a free place, Buffer1 is full, Put also waits from "
     "now on for a free place."},
    {"PausedWithBuffer2OfCapacityZero",
     {2, 2, 2, 2, 2, 2},
     {10, 0, 10, 10},
     [](PipelineRig& rig) {
       rig.control.Start();
       rig.env.RunFor(10'000);
       // Two causes must show up in one text: the pause, which suspends 6 x 2 = 12 threads, and
       // the zero capacity, which would still block Move1 and Move3 after Continue.
       rig.control.Pause();
     },
     "The run is paused: all 12 threads are suspended and go on only after "
     "Continue. Also, Buffer2 has a capacity of 0: the threads of Move1 never "
     "get a free place, the threads of Move3 never get an item."},
};

TEST(EnglishTextTest, StallExplanations) {
  for (const StallCase& c : kStallCases) {
    SCOPED_TRACE(c.name);
    PipelineRig rig;
    rig.SetThreads(c.threads);
    rig.SetCapacities(c.capacities);
    c.script(rig);
    const port::Snapshot snap = rig.env.Inspect();
    EXPECT_EQ(inspect::ExplainStall(snap, kEn), c.english);
    // One analysis, worded in either language.
    const inspect::StallAnalysis a = inspect::AnalyzeStall(snap);
    EXPECT_EQ(inspect::StallText(a, kEn), c.english);
    // Fails if the language argument is ignored and both calls give the same words.
    EXPECT_NE(inspect::StallText(a), c.english);
  }
}

TEST(EnglishTextTest, WorkerStatesAndDurations) {
  using inspect::WorkerState;
  const std::pair<WorkerState, const char*> kStates[] = {
      {WorkerState::kStarting, "starting"},
      {WorkerState::kPacing, "pausing before transfer"},
      {WorkerState::kProducing, "producing"},
      {WorkerState::kWaiting, "waiting"},
      {WorkerState::kTransferring, "transferring"},
      {WorkerState::kWriting, "updating window"},
      {WorkerState::kSuspended, "suspended"},
      {WorkerState::kStopped, "stopped"},
  };
  for (const auto& [state, text] : kStates)
    EXPECT_STREQ(inspect::WorkerStateText(state, kEn), text);
  EXPECT_STREQ(inspect::WorkerStateText(WorkerState::kWaiting), "等待");

  // Microseconds in, so 185'000'000 is 185 s = 3 x 60 + 5, with the seconds padded to two digits
  // after minutes.
  const std::pair<std::int64_t, const char*> kDurations[] = {
      {400'000, "0.4 s"}, {12'000'000, "12 s"}, {185'000'000, "3 min 05 s"}};
  for (const auto& [us, text] : kDurations)
    EXPECT_EQ(inspect::DurationText(us, kEn), text);
  EXPECT_EQ(inspect::DurationText(185'000'000), "3 分 05 秒");
}

// A run where Get has no threads: Move3 waits for a free place of Buffer4.
TEST(EnglishTextTest, ThreadAndBufferRows) {
  PipelineRig rig;
  rig.SetThreads({2, 2, 2, 2, 2, 0});
  rig.control.Start();
  rig.env.RunFor(60'000);
  const port::Snapshot snap = rig.env.Inspect();
  // Stays empty, since no events are fed to it: the waiting text expected below has to come from
  // the snapshot.
  inspect::RunHistory history;
  // Without this flag the test would pass if no row were named Move3 #1.
  bool seen = false;
  for (const inspect::ThreadRow& r : inspect::ThreadRows(snap, history, kEn))
    if (r.name == "Move3 #1") {
      seen = true;
      EXPECT_EQ(r.waitsFor, "free places of Buffer4 (0/10)");
    }
  EXPECT_TRUE(seen);
  // The same waiters in the same order, listed the English way.
  const std::vector<inspect::BufferRow> zh = inspect::BufferRows(snap);
  const std::vector<inspect::BufferRow> en = inspect::BufferRows(snap, kEn);
  // Must stop the test on a mismatch, because the loop indexes both tables by the size of one.
  ASSERT_EQ(en.size(), zh.size());
  for (size_t i = 0; i < en.size(); ++i) {
    std::string listed = zh[i].freeWaiters;
    // Replaces one separator per pass, so "A、B、C" becomes "A, B、C" and then "A, B, C". The loop
    // ends because the replacement doesn't contain the separator.
    for (size_t at; (at = listed.find("、")) != std::string::npos;)
      listed.replace(at, std::string("、").size(), ", ");
    EXPECT_EQ(en[i].freeWaiters, listed);
    EXPECT_EQ(en[i].lockOwner,
              zh[i].lockOwner == "无" ? "none" : zh[i].lockOwner);
  }
  // Keeps the comparison above from passing merely because every waiter list is empty.
  EXPECT_FALSE(en[3].freeWaiters.empty());  // Buffer4 is full
}

}  // namespace
}  // namespace varnel::testing
