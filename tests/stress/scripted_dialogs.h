#pragma once

// The three dialogs as a user might answer them, drawn from the seed: the
// input-source dialog picks random characters or a file (sometimes a missing
// one) or is declined; the settings dialog applies a random configuration
// (0-10 threads per stage, capacities 0-20, pauses 0-5000 ms) or is
// cancelled. Each checks that no worker runs while it is open.

#include <string>

#include "pipeline_state.h"
#include "port/env.h"
#include "run_dialogs.h"
#include "stress_random.h"

namespace varnel::stress {

class ScriptedDialogs : public RunDialogs {
 public:
  // `healthy`: every stage gets a thread and every buffer a place, so the
  // pipeline must keep moving.
  ScriptedDialogs(PipelineState& state, port::Env& env, StressRandom& random,
                  std::string itemPath, std::string missingPath, bool healthy)
      : state_(state),
        env_(env),
        random_(random),
        itemPath_(std::move(itemPath)),
        missingPath_(std::move(missingPath)),
        healthy_(healthy) {}

  void ShowInputSource() override;
  void ShowSettings() override;
  void ShowResults() override;
  void ShowStartFailed() override { ++startFailedShown_; }

  // What the last dialog did, for the trace.
  const std::string& lastAction() const { return lastAction_; }
  const std::string& violation() const { return violation_; }
  int resultsShown() const { return resultsShown_; }
  int startFailedShown() const { return startFailedShown_; }

 private:
  void ApplyRandomSettings();
  // Dialogs are modal: no worker may be running while one is open.
  void ExpectNoLiveWorker(const char* dialog);

  PipelineState& state_;
  port::Env& env_;
  StressRandom& random_;
  const std::string itemPath_;
  const std::string missingPath_;
  const bool healthy_;
  std::string lastAction_;
  std::string violation_;
  int resultsShown_ = 0;
  int startFailedShown_ = 0;
};

}  // namespace varnel::stress
