#pragma once

// The figures of a run that the results dialog shows and the run report
// records, taken from PipelineState after End has stopped every worker.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "pipeline_state.h"

namespace varnel::ui {

struct RunFigures {
  std::int32_t runTimeMs = 0;
  std::int32_t produced = 0;  // putCount of Buffer1
  std::int32_t consumed = 0;  // putCount - count of Buffer4
  std::array<std::int32_t, kBufferCount> capacity{};
  std::array<std::int32_t, kBufferCount> count{};
  std::array<std::int32_t, kStageCount> threadCount{};
  std::array<std::int32_t, kStageCount> speedMs{};
};

RunFigures FiguresOf(const PipelineState& state);

// `pattern` with each "%d" replaced, in order, by the next value in signed
// decimal (no padding, no leading zeros).
std::string FormatInts(std::string_view pattern,
                       std::initializer_list<std::int32_t> values);

}  // namespace varnel::ui
