#pragma once

// The configurations the benchmarks run, and dialogs that apply one and
// confirm the start without showing anything.

#include <array>

#include "pipeline_state.h"
#include "run_dialogs.h"

namespace varnel::bench {

struct RunConfig {
  const char* name;
  std::array<int, kStageCount> threads;
  std::array<int, kStageCount> speedMs;
  std::array<int, kBufferCount> capacity;

  int WorkerCount() const;
  void ApplyTo(PipelineState& state) const;
};

// What the settings dialog leaves when the user only confirms it.
RunConfig DefaultConfig();
// Every stage at 10 threads without pauses, every buffer at 20.
RunConfig SaturatingConfig();

// Stands in for the three dialogs: the input-source dialog applies `config`,
// picks random characters and confirms; the others do nothing.
class ConfigDialogs final : public RunDialogs {
 public:
  ConfigDialogs(PipelineState& state, const RunConfig& config)
      : state_(state), config_(config) {}
  void ShowInputSource() override;
  void ShowSettings() override {}
  void ShowResults() override {}

 private:
  PipelineState& state_;
  RunConfig config_;
};

// Transfers completed so far (every stage's iterations); exact once every
// worker is stopped.
long long CompletedTransfers(const PipelineState& state);

}  // namespace varnel::bench
