#pragma once

// The inspector's stall line: why a run does not go on, analysed from a
// snapshot (stall_analysis.h) and put in words (stall_wording.h). The
// window includes only this header.

#include <string>

#include "port/env.h"
#include "text_language.h"

namespace varnel {
struct Protocol;
}

namespace varnel::inspect {

class RunHistory;

// The line under the standard protocol.
std::string ExplainStall(const port::Snapshot& s,
                         Language language = Language::kChinese);

// The same under the protocol in force, with the give-backs `history`
// saw refused (only a changed protocol makes any, so the history is read
// only then).
std::string ExplainStall(const port::Snapshot& s, const RunHistory& history,
                         const Protocol& protocol,
                         Language language = Language::kChinese);

}  // namespace varnel::inspect
