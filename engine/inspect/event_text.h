#pragma once

// One event of the layer in words, as the inspector tells a single step of
// the simulated clock: "Move1 #1 取得 Buffer1 的锁" ("Move1 #1 takes lock of
// Buffer1").

#include <string>

#include "inspect/run_history.h"
#include "port/env.h"
#include "text_language.h"

namespace varnel::inspect {

std::string DescribeEvent(const port::Event& e, const RunHistory& h,
                          Language language = Language::kChinese);

}  // namespace varnel::inspect
