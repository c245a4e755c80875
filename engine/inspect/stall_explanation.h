#pragma once

// Why a run does not go on, in one or two sentences, worked out from a
// snapshot alone: which stages have no threads, which buffers can hold
// nothing, and from there who could ever give back the free or filled place
// each waiting thread needs. No timeout is involved; a stall is named as
// soon as the snapshot shows it must come.

#include <string>
#include <vector>

#include "pipeline_state.h"
#include "port/env.h"
#include "text_language.h"

namespace varnel::inspect {

struct StallReport {
  std::string text;
  // No worker of a run is alive (before Start, after End).
  bool noRun = false;
  // Every live worker is held by 暂停.
  bool paused = false;
  // Some live worker cannot go on: the run is paused or some stage is stuck.
  bool stalled = false;
  // Stages with threads that will wait for good whatever the others do,
  // in pipeline order.
  std::vector<StageId> stuck;
};

// The text in `language`; the rest does not depend on it.
StallReport DiagnoseStall(const port::Snapshot& s,
                          Language language = Language::kChinese);

// DiagnoseStall(s, language).text.
std::string ExplainStall(const port::Snapshot& s,
                         Language language = Language::kChinese);

}  // namespace varnel::inspect
