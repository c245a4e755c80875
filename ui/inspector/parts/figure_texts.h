#pragma once

// The inspector's figures in words of the language in effect: a wait in
// milliseconds, a moment of the run in seconds since its start.

#include <QString>
#include <cstdint>

#include "inspect/run_history.h"

namespace varnel::ui {

// "250.0 毫秒"
QString MillisecondsText(double ms);
// "10.458 秒": a span of the run, to the millisecond its times have.
QString SecondsText(std::int64_t us);
// "1.500 秒": the moment `us` of the run `history`, from its start.
QString SecondsSinceStartText(const inspect::RunHistory& history,
                              std::int64_t us);

}  // namespace varnel::ui
