#pragma once

// Stand-ins for the input-source, parameter-settings and results dialogs
// for the screenshot tool, which needs no user input. They keep the run
// commands' contracts: after ShowInputSource returns, startConfirmed says
// whether the run starts (here always: random characters, confirmed);
// ShowSettings, ShowResults and ShowStartFailed change nothing.

#include "pipeline_state.h"
#include "run_dialogs.h"

namespace varnel::ui {

class StandInDialogs final : public RunDialogs {
 public:
  explicit StandInDialogs(PipelineState& state) : state_(state) {}

  void ShowInputSource() override;
  void ShowSettings() override {}
  void ShowResults() override {}
  void ShowStartFailed() override {}

 private:
  PipelineState& state_;
};

}  // namespace varnel::ui
