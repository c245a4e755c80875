#pragma once

// The run commands' dialogs, passed through unless a run is being played
// again from its script: then the input source is the script's, taken
// without asking, and the results of an End in the script are not shown.

#include <functional>

#include "run_dialogs.h"

namespace varnel::ui {

class ReplayableDialogs final : public RunDialogs {
 public:
  explicit ReplayableDialogs(RunDialogs& shown) : shown_(shown) {}

  // While set, ShowInputSource calls `startFromScript` (which sets the
  // configuration and confirms the start) and ShowResults shows nothing.
  void SetScripted(std::function<void()> startFromScript) {
    startFromScript_ = std::move(startFromScript);
  }
  bool scripted() const { return static_cast<bool>(startFromScript_); }

  void ShowInputSource() override {
    if (startFromScript_) {
      startFromScript_();
      return;
    }
    shown_.ShowInputSource();
  }
  void ShowSettings() override { shown_.ShowSettings(); }
  void ShowResults() override {
    if (!startFromScript_) shown_.ShowResults();
  }
  void ShowStartFailed() override { shown_.ShowStartFailed(); }

 private:
  RunDialogs& shown_;
  std::function<void()> startFromScript_;
};

}  // namespace varnel::ui
