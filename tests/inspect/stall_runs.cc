// The stall runs after Start (threads that end mid-run, run states), the
// runs carried out once, and the notation of an analysis.

#include "stall_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "stage_route.h"

namespace varnel::testing {
namespace {

// Carries out the table of runs on simulated rigs and turns analyses into lines that a test can
// compare. StallRuns() joins the configured runs with the two tables here. RecordedStallMoments()
// gives each run a new rig, calls its setup and moves the clock from moment to moment, keeping
// counts and a snapshot at each stop. Setups come from Vanishing, WithThreads or the configured
// table, and must leave the clock no later than the run's first timed moment. Both lists are built
// on first use and then shared, so recorded pointers into the run table stay valid.
Counts CountsOf(PipelineRig& rig) {
  Counts out{};
  for (BufferId b : kAllBuffers) out[static_cast<int>(b)] = rig.Buf(b).count;
  return out;
}

// Stops the threads of `gone` after 20 s of a run at the teaching speeds,
// between two transfers, holding nothing, so that all they leave behind is
// the items already placed.
std::function<void(PipelineRig&)> Vanishing(Stages gone) {
  // The stage list is captured by copy, because the function sits in a static table and runs long
  // after the argument has gone.
  return [=](PipelineRig& rig) {
    rig.SetSpeeds(kTeachingSpeeds);
    rig.control.Start();
    // Both vanish runs are the same up to the stop, so both read {2, 0, 0, 6} at 20'500. At 22'500
    // the two items of Buffer1 have reached Buffer4, giving {0, 0, 0, 8}: still eight in all.
    rig.env.RunFor(20'000);
    const auto ofGone = [&](const port::WorkerInfo& w) {
      // A worker for which StageOfWorker yields no stage is not picked, and the result is
      // dereferenced only after that test.
      const auto s = StageOfWorker(w);
      return s && std::find(gone.begin(), gone.end(), *s) != gone.end();
    };
    // A failed assertion returns from this lambda alone, before any thread is stopped; the
    // recording loop still goes on to the moments of the run.
    ASSERT_TRUE(rig.env.RunUntil(
        [&] {
          for (const port::WorkerInfo& w : rig.env.Inspect().workers)
            if (ofGone(w) && !w.holds.empty()) return false;
          // The condition needs one instant at which all picked workers hold nothing, not one such
          // instant for each of them.
          return true;
        },
        10'000));
    // No simulated time is run between the condition and these stops, so the workers found
    // empty-handed are stopped in that state.
    for (const port::WorkerInfo& w : rig.env.Inspect().workers)
      if (ofGone(w)) rig.env.Stop(w.id);
  };
}

std::function<void(PipelineRig&)> WithThreads(
    std::array<int, kStageCount> threads,
    std::function<void(PipelineRig&)> script) {
  return [=](PipelineRig& rig) {
    // The counts are set before the script because most scripts call Start, which must find them
    // in place.
    rig.SetThreads(threads);
    script(rig);
  };
}

// Threads of some stages end while items are on their way: the buffers
// below them still hold data, so the waits are still to come.
const StallRun kVanishRuns[] = {
    {"Put",
     Vanishing({kPut}),
     {kMove1, kMove2, kMove3, kMove4, kGet},
     false,
     false,
     {{20'500,
       {2, 0, 0, 6},
       {"no threads: Put", "1 empties Buffer1 | Move1 Move2",
        "2 empties Buffer2 Buffer3 | Move3 Move4", "3 empties Buffer4 | Get"},
       "Put 没有线程：Buffer1 被取空后 Move1、Move2 将一直等待数据，随后 "
       "Buffer2、Buffer3 会被取空，Move3、Move4 也将一直等待数据，最后 "
       "Buffer4 会被取空，Get 也将一直等待数据。"},
      {22'500,
       {0, 0, 0, 8},
       {"no threads: Put", "1 empty Buffer1 | Move1 Move2",
        "2 empty Buffer2 Buffer3 | Move3 Move4", "3 empties Buffer4 | Get"},
       "Put 没有线程：Buffer1 已空，Move1、Move2 从此一直等待数据，Buffer2、"
       "Buffer3 已空，Move3、Move4 也从此一直等待数据，最后 Buffer4 "
       "会被取空，Get 也将一直等待数据。"},
      {38'500,
       {0, 0, 0, 0},
       {"no threads: Put", "1 empty Buffer1 | Move1 Move2",
        "2 empty Buffer2 Buffer3 | Move3 Move4", "3 empty Buffer4 | Get"},
       "Put 没有线程：Buffer1 已空，Move1、Move2 从此一直等待数据，Buffer2、"
       "Buffer3 已空，Move3、Move4 也从此一直等待数据，Buffer4 已空，Get "
       "也从此一直等待数据。"}}},
    // The movers have neither new items nor a way out: where each one
    // stops depends on what is left, until Buffer1 runs dry.
    {"PutAndGet",
     Vanishing({kPut, kGet}),
     {kMove1, kMove2, kMove3, kMove4},
     false,
     false,
     {{20'500,
       {2, 0, 0, 6},
       {"no threads: Put Get", "cut off Move1 Move2 Move3 Move4"},
       "Put、Get 没有线程：Move1、Move2、Move3、Move4 "
       "前后都已断流，最终将一直等待数据或空位。"},
      {22'500,
       {0, 0, 0, 8},
       {"no threads: Put Get", "1 empty Buffer1 | Move1 Move2",
        "2 empty Buffer2 Buffer3 | Move3 Move4"},
       "Put、Get 没有线程：Buffer1 已空，Move1、Move2 "
       "从此一直等待数据，Buffer2、Buffer3 已空，Move3、Move4 "
       "也从此一直等待数据。"}}},
};

// Runs that are not running, paused runs and what 继续 brings back.
const StallRun kRunStateRuns[] = {
    {"BeforeStart",
     WithThreads(kTwoEach, [](PipelineRig&) {}),
     {},
     true,
     false,
     {{kRightAfterSetup, kAnyCounts, {}, kNoRun}}},
    {"StartDeclined",
     WithThreads(kTwoEach,
                 [](PipelineRig& rig) {
                   // The answer has to be set before Start asks for it. The run must then look
                   // just like one that was not started: no analysis lines and the text kNoRun.
                   rig.dialogs.confirm = false;
                   rig.control.Start();
                 }),
     {},
     true,
     false,
     {{kRightAfterSetup, kAnyCounts, {}, kNoRun}}},
    {"StartedWithoutThreads",
     WithThreads({0, 0, 0, 0, 0, 0},
                 [](PipelineRig& rig) {
                   rig.control.Start();
                   rig.env.RunFor(5'000);
                 }),
     {},
     true,
     false,
     {{kRightAfterSetup, kAnyCounts, {}, kNoRun}}},
    {"AfterEnd",
     WithThreads(kTwoEach,
                 [](PipelineRig& rig) {
                   rig.control.Start();
                   rig.env.RunFor(5'000);
                   rig.control.End();
                   // Here the clock goes on for a second after End, while AfterEndOfStalledRun is
                   // read as soon as End returns. Both must report no run.
                   rig.env.RunFor(1'000);
                 }),
     {},
     true,
     false,
     {{kRightAfterSetup, kAnyCounts, {}, kNoRun}}},
    // After End a stalled run is no run either.
    {"AfterEndOfStalledRun",
     WithThreads({2, 2, 2, 2, 2, 0},
                 [](PipelineRig& rig) {
                   rig.control.Start();
                   rig.env.RunFor(60'000);
                   rig.control.End();
                 }),
     {},
     true,
     false,
     {{kRightAfterSetup, kAnyCounts, {}, kNoRun}}},
    {"Paused",
     WithThreads(kTwoEach,
                 [](PipelineRig& rig) {
                   rig.control.Start();
                   rig.env.RunFor(5'000);
                   rig.control.Pause();
                   // The clock moves on during the pause, and all 12 threads (six stages of two)
                   // must still count as live and suspended at the end of it.
                   rig.env.RunFor(3'000);
                 }),
     {},
     false,
     true,
     {{kRightAfterSetup,
       kAnyCounts,
       {"paused: 12 threads"},
       "运行已暂停：全部 12 个线程都已挂起，按“继续”后才会接着运行。"}}},
    {"ContinuedAfterPause",
     WithThreads(kTwoEach,
                 [](PipelineRig& rig) {
                   rig.control.Start();
                   rig.env.RunFor(5'000);
                   rig.control.Pause();
                   rig.env.RunFor(3'000);
                   rig.control.Continue();
                   rig.env.RunFor(1'000);
                 }),
     {},
     false,
     false,
     {{kRightAfterSetup, kAnyCounts, {}, kNoStall}}},
    {"PausedWhileGetHasNoThreads",
     WithThreads({2, 2, 2, 2, 2, 0},
                 [](PipelineRig& rig) {
                   rig.control.Start();
                   rig.env.RunFor(15'000);
                   // Checks that the pause falls where Buffer4 has just filled while the others
                   // hold 2, which is why the analysis has "1 full" but "2 fills" and "3 fills".
                   // The parentheses keep the commas of the braces from splitting the macro's
                   // arguments.
                   ASSERT_EQ(CountsOf(rig), (Counts{2, 2, 2, 10}));
                   rig.control.Pause();
                   rig.env.RunFor(3'000);
                 }),
     {kPut, kMove1, kMove2, kMove3, kMove4},
     false,
     true,
     {{kRightAfterSetup,
       kAnyCounts,
       {"paused: 10 threads", "no threads: Get", "1 full Buffer4 | Move3 Move4",
        "2 fills Buffer2 Buffer3 | Move1 Move2", "3 fills Buffer1 | Put"},
       "运行已暂停：全部 10 个线程都已挂起，按“继续”后才会接着运行。此外，Get "
       "没有线程：Buffer4 已满，Move3、Move4 从此一直等待空位，随后 Buffer2、"
       "Buffer3 会填满，Move1、Move2 也将一直等待空位，最后 Buffer1 "
       "会填满，Put "
       "也将一直等待空位。"}}},
    {"PausedWithBuffer2OfCapacityZero",
     WithThreads({2, 2, 2, 2, 2, 2},
                 [](PipelineRig& rig) {
                   rig.SetCapacities({10, 0, 10, 10});
                   rig.control.Start();
                   rig.env.RunFor(10'000);
                   // No time is run after Pause, so the snapshot must show the suspension at once.
                   // Move2 and Move4 still have an open way through Buffer3, so only Move1 and
                   // Move3 count as stuck.
                   rig.control.Pause();
                 }),
     {kMove1, kMove3},
     false,
     true,
     {{kRightAfterSetup,
       kAnyCounts,
       {"paused: 12 threads", "capacity 0: Buffer2",
        "1 capacity0 Buffer2 | space Move1 | data Move3"},
       "运行已暂停：全部 12 个线程都已挂起，按“继续”后才会接着运行。此外，"
       "Buffer2 容量为 0：Move1 的线程永远得不到空位，Move3 "
       "的线程永远得不到数据。"}}},
};

// Each name brings its own leading blank, so callers append the result straight to a word: "no
// threads:" becomes "no threads: Put Get". An empty list gives an empty string.
std::string Names(const std::vector<StageId>& stages) {
  std::string out;
  for (StageId s : stages) out += std::string(" ") + StageName(s);
  return out;
}

std::string Names(const std::vector<BufferId>& buffers) {
  std::string out;
  for (BufferId b : buffers) out += std::string(" ") + BufferName(b);
  return out;
}

}  // namespace

const std::vector<StallRun>& StallRuns() {
  static const std::vector<StallRun> runs = [] {
    std::vector<StallRun> out = ConfiguredStallRuns();
    // Appending keeps table order, configured runs first, and the recorded moments follow the same
    // order.
    out.insert(out.end(), std::begin(kVanishRuns), std::end(kVanishRuns));
    out.insert(out.end(), std::begin(kRunStateRuns), std::end(kRunStateRuns));
    return out;
  }();
  return runs;
}

const std::vector<RecordedMoment>& RecordedStallMoments() {
  static const std::vector<RecordedMoment> moments = [] {
    std::vector<RecordedMoment> out;
    for (const StallRun& run : StallRuns()) {
      // A new rig for each run keeps threads, speeds and clock from leaking into the next one.
      PipelineRig rig;
      run.setup(rig);
      for (const StallMoment& m : run.moments) {
        // atMs is a reading of the run's clock, not a delay: after a moment at 10'000, one at
        // 15'000 runs 5'000 more. Moments must therefore stand in ascending order. The marker -1
        // skips the step and reads the rig as setup left it.
        if (m.atMs != kRightAfterSetup)
          rig.env.RunFor(m.atMs - rig.env.NowMs());
        // Time, counts and snapshot are taken with no clock step between them, so they describe
        // one instant. The two pointers refer to the static list in StallRuns(), which outlives
        // this one.
        out.push_back(
            {&run, &m, rig.env.NowMs(), CountsOf(rig), rig.env.Inspect()});
      }
    }
    return out;
  }();
  return moments;
}

// Facts come out in a set order: pause, stages without threads, zero capacities, chain, cut-off
// stages. An empty result fits both a flowing run and no run at all, so StallRun::noRun has to
// tell them apart. Deadlocks, missing signals and refusals get no line.
std::vector<std::string> Notation(const inspect::StallAnalysis& a) {
  using Kind = inspect::StallClause::Kind;
  std::vector<std::string> out;
  if (a.paused)
    out.push_back("paused: " + std::to_string(a.liveWorkers) + " threads");
  if (!a.noThreads.empty()) out.push_back("no threads:" + Names(a.noThreads));
  if (!a.zeroCapacity.empty())
    out.push_back("capacity 0:" + Names(a.zeroCapacity));
  for (const inspect::StallClause& c : a.chain) {
    std::string line = std::to_string(c.step) + " ";
    switch (c.kind) {
      case Kind::kZeroCapacity:
        // This kind ignores the present flag, as the notation has no "to come" form for it.
        line += "capacity0";
        break;
      case Kind::kHeld:
        line += c.present ? "held" : "held-later";
        break;
      case Kind::kFill:
        line += c.present ? "full" : "fills";
        break;
      case Kind::kDrain:
        line += c.present ? "empty" : "empties";
        break;
    }
    // A held clause of step 2 that is not present, with Buffer1, holder Move1, Put short of space
    // and Move2 of data, becomes "2 held-later Buffer1 by Move1 | space Put | data Move2". Empty
    // lists leave out their part with its bar.
    line += Names(c.buffers);
    if (!c.holders.empty()) line += " by" + Names(c.holders);
    if (!c.waiting.empty()) line += " |" + Names(c.waiting);
    if (!c.noSpace.empty()) line += " | space" + Names(c.noSpace);
    if (!c.noData.empty()) line += " | data" + Names(c.noData);
    out.push_back(line);
  }
  if (!a.cutOff.empty()) out.push_back("cut off" + Names(a.cutOff));
  return out;
}

}  // namespace varnel::testing
