#pragma once

// The dialogs the run commands show, each modally, returning when it has
// closed. Their result codes mean nothing to the commands: what matters is
// what they leave in PipelineState.

namespace varnel {

class RunDialogs {
 public:
  virtual ~RunDialogs() = default;
  // The input-source dialog; it may show the settings dialog from within.
  // When it returns, startConfirmed says whether the run is to start.
  virtual void ShowInputSource() = 0;
  // The parameter-settings dialog.
  virtual void ShowSettings() = 0;
  // The results dialog, shown by End after every worker has been stopped.
  virtual void ShowResults() = 0;
  // The "提示" message that the run could not start (a worker thread could
  // not be created), shown by Start after it has taken back what it began.
  // Dialogs no one reads (benchmarks, tools) may leave it silent.
  virtual void ShowStartFailed() {}
};

}  // namespace varnel
