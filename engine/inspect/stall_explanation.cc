/*
 * Chooses which analysis feeds the stall line: the standard one from the snapshot alone, or one
 * that also takes the protocol and the refused give-backs.
 */
#include "inspect/stall_explanation.h"

#include "inspect/run_history.h"
#include "inspect/stall_analysis.h"
#include "inspect/stall_refusals.h"
#include "inspect/stall_wording.h"
#include "protocol.h"

namespace varnel::inspect {

std::string ExplainStall(const port::Snapshot& s, Language language) {
  return StallText(AnalyzeStall(s), language);
}

std::string ExplainStall(const port::Snapshot& s, const RunHistory& history,
                         const Protocol& protocol, Language language) {
  // A standard protocol takes the shorter overload, so its history is never scanned.
  if (IsStandard(protocol)) return ExplainStall(s, language);
  return StallText(AnalyzeStall(s, protocol, RefusedReleases(history)),
                   language);
}

}  // namespace varnel::inspect
