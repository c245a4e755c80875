#pragma once

// A stall analysis in words, Chinese or English: one or two sentences that
// name the causes and then the consequences in the order they happen.

#include <string>

#include "inspect/stall_analysis.h"
#include "text_language.h"

namespace varnel::inspect {

// "Get 没有线程：Buffer4 已满，……。", "运行已暂停：……", "没有停滞：……" or
// "没有正在运行的线程。", in `language`.
std::string StallText(const StallAnalysis& a,
                      Language language = Language::kChinese);

}  // namespace varnel::inspect
