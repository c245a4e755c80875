/*
 * Fills a PipelineState from fixed per-stage and per-buffer numbers, so that a run starts with
 * nobody at the dialogs: ShowInputSource copies the held configuration in, then sets the input
 * mode and the confirmation.
 */
#include "run_config.h"

#include <numeric>

namespace varnel::bench {

int RunConfig::WorkerCount() const {
  // DefaultConfig gives 6 * 2 = 12 workers, SaturatingConfig 60.
  return std::accumulate(threads.begin(), threads.end(), 0);
}

void RunConfig::ApplyTo(PipelineState& state) const {
  for (int i = 0; i < kStageCount; ++i) {
    state.stages[i].threadCount = threads[i];
    state.stages[i].speedMs = speedMs[i];
  }
  for (int i = 0; i < kBufferCount; ++i)
    state.buffers[i].capacity = capacity[i];
}

RunConfig DefaultConfig() {
  return {"default",
          {2, 2, 2, 2, 2, 2},
          {2000, 3000, 4000, 4000, 4000, 4000},
          {10, 10, 10, 10}};
}

RunConfig SaturatingConfig() {
  return {"saturating",
          {10, 10, 10, 10, 10, 10},
          {0, 0, 0, 0, 0, 0},
          {20, 20, 20, 20}};
}

void ConfigDialogs::ShowInputSource() {
  config_.ApplyTo(state_);
  state_.inputMode = InputMode::RandomChar;
  state_.startConfirmed = 1;
}

long long CompletedTransfers(const PipelineState& s) {
  long long placed = 0;
  // Puts of 5, 4, 3 and 2 with 1 consumed give 15.
  for (const BufferState& b : s.buffers) placed += b.putCount.load();
  return placed + ConsumedTotal(s);
}

}  // namespace varnel::bench
