#include "inspect/stall_explanation.h"

namespace varnel::inspect {

std::string ExplainStall(const port::Snapshot&) {
  return std::string();
}

}  // namespace varnel::inspect
