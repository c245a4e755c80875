#pragma once

// One event of the layer in words, as the inspector tells a single step of
// the simulated clock: "Move1 #1 取得 Buffer1 的锁".

#include <string>

#include "inspect/run_history.h"
#include "port/env.h"

namespace varnel::inspect {

std::string DescribeEvent(const port::Event& e, const RunHistory& h);

}  // namespace varnel::inspect
