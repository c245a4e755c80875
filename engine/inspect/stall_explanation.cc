#include "inspect/stall_explanation.h"

namespace varnel::inspect {

std::string ExplainStall(const port::Snapshot& s, Language language) {
  return StallText(AnalyzeStall(s), language);
}

}  // namespace varnel::inspect
