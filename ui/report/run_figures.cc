/*
 * Copies a run's totals and per-buffer and per-stage settings out of the shared state into plain
 * values, and fills number patterns for text output.
 */
#include "report/run_figures.h"

namespace varnel::ui {

RunFigures FiguresOf(const PipelineState& state) {
  RunFigures f;
  f.runTimeMs = state.runTimeMs.load();
  f.produced = ProducedTotal(state);
  f.consumed = ConsumedTotal(state);
  for (int i = 0; i < kBufferCount; ++i) {
    f.capacity[i] = state.buffers[i].capacity;
    f.count[i] = state.buffers[i].count;
  }
  for (int i = 0; i < kStageCount; ++i) {
    f.threadCount[i] = state.stages[i].threadCount;
    f.speedMs[i] = state.stages[i].speedMs;
  }
  return f;
}

std::string FormatInts(std::string_view pattern,
                       std::initializer_list<std::int32_t> values) {
  std::string out;
  const std::int32_t* next = values.begin();
  std::size_t pos = 0;
  while (true) {
    const std::size_t mark = pattern.find("%d", pos);
    // Stops at whichever runs out first, marks or values; the rest of the pattern is then copied
    // unchanged, so "%d/%d" with {5} gives "5/%d" and surplus values are ignored.
    if (mark == std::string_view::npos || next == values.end()) break;
    out.append(pattern.substr(pos, mark - pos));
    out += std::to_string(*next++);
    pos = mark + 2;
  }
  out.append(pattern.substr(pos));
  return out;
}

}  // namespace varnel::ui
