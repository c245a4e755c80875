// What the stall analysis makes of real runs on the simulated clock, read
// from a snapshot at known times: the facts it finds, written out by hand
// in the notation of stall_runs.h. The words are checked apart.

#include "inspect/stall_analysis.h"

#include <gtest/gtest.h>

#include <string>

#include "stage_route.h"
#include "stall_runs.h"

namespace varnel::testing {
namespace {

std::string StageList(const Stages& stages) {
  std::string out;
  for (StageId s : stages)
    out += std::string(out.empty() ? "" : " ") + StageName(s);
  return out;
}

TEST(StallAnalysisTest, RunsAtKnownMoments) {
  for (const RecordedMoment& r : RecordedStallMoments()) {
    const StallRun& run = *r.run;
    const StallMoment& m = *r.moment;
    SCOPED_TRACE(std::string(run.name) + " at " + std::to_string(r.nowMs) +
                 " ms");
    if (m.atMs != kRightAfterSetup) ASSERT_EQ(r.nowMs, m.atMs);
    if (m.counts != kAnyCounts) EXPECT_EQ(r.counts, m.counts);
    const inspect::StallAnalysis a = inspect::AnalyzeStall(r.snapshot);
    EXPECT_EQ(Notation(a), m.analysis);
    EXPECT_EQ(StageList(a.stuck), StageList(run.stuck));
    EXPECT_EQ(a.noRun, run.noRun);
    EXPECT_EQ(a.paused, run.paused);
    EXPECT_EQ(a.stalled, run.paused || !run.stuck.empty());
  }
}

}  // namespace
}  // namespace varnel::testing
