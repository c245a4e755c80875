#pragma once

// Real runs on the simulated clock that stall, or do not, and what the
// inspector must make of them at known times: the analysis (in a compact
// notation of its facts) and the sentence shown. The runs are carried out
// once and their snapshots shared, so the analysis and its wording are
// checked apart on the same moments.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "inspect/stall_analysis.h"
#include "pipeline_rig.h"
#include "port/env.h"

namespace varnel::testing {

using Counts = std::array<int, kBufferCount>;
using Stages = std::vector<StageId>;

inline constexpr std::int64_t kRightAfterSetup = -1;
inline constexpr Counts kAnyCounts = {-1, -1, -1, -1};

inline constexpr StageId kPut = StageId::Put;
inline constexpr StageId kMove1 = StageId::Move1;
inline constexpr StageId kMove2 = StageId::Move2;
inline constexpr StageId kMove3 = StageId::Move3;
inline constexpr StageId kMove4 = StageId::Move4;
inline constexpr StageId kGet = StageId::Get;
inline constexpr std::array<int, kStageCount> kTwoEach = {2, 2, 2, 2, 2, 2};

inline const std::string kNoStall =
    "没有停滞：每个等待的线程都会被其他线程唤醒。";
inline const std::string kNoRun = "没有正在运行的线程。";

// What the snapshot must show at one moment.
struct StallMoment {
  std::int64_t atMs = kRightAfterSetup;
  Counts counts = kAnyCounts;  // the buffers' counts, when they matter
  // The analysis in the notation of Notation() below, one line per fact.
  std::vector<std::string> analysis;
  std::string text;  // the Chinese sentence
};

struct StallRun {
  const char* name;
  std::function<void(PipelineRig&)> setup;
  Stages stuck;
  bool noRun = false;
  bool paused = false;
  std::vector<StallMoment> moments;
};

// The runs of a configuration set before Start (stall_runs_configured.cc).
std::vector<StallRun> ConfiguredStallRuns();

// Every run and moment, in table order.
const std::vector<StallRun>& StallRuns();

struct RecordedMoment {
  const StallRun* run;
  const StallMoment* moment;
  std::int64_t nowMs;
  Counts counts;
  port::Snapshot snapshot;
};

// The runs carried out, once per process.
const std::vector<RecordedMoment>& RecordedStallMoments();

// The analysis as lines a test writes by hand:
//   "paused: 12 threads" (every live worker held by 暂停),
//   "no threads: Put Get", "capacity 0: Buffer2",
//   "1 full Buffer4 | Move3 Move4"        (kFill, present; "fills" to come)
//   "2 empty Buffer3 | Move4"             (kDrain, present; "empties" to come)
//   "1 capacity0 Buffer2 | space Move1 | data Move3"
//   "2 held Buffer1 by Move1 | space Put | data Move2" ("held-later" to come)
//   "cut off Move1 Move4"
std::vector<std::string> Notation(const inspect::StallAnalysis& a);

}  // namespace varnel::testing
