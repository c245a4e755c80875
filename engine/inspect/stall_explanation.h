#pragma once

// Why a run does not go on, in one or two sentences, worked out from a
// snapshot alone.

#include <string>

#include "port/env.h"

namespace varnel::inspect {

std::string ExplainStall(const port::Snapshot& s);

}  // namespace varnel::inspect
