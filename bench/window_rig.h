#pragma once

// The program's main window (MainWindow, with its run control, view and
// view-call pump) on a real ThreadEnv, shown on the Qt window thread, with
// the dialogs replaced by a fixed configuration and the view calls timed.
// Create and use it on the window thread; QApplication must exist.

#include <chrono>
#include <memory>

#include "pipeline_state.h"
#include "port/thread_env.h"
#include "run_config.h"
#include "timed_env.h"

namespace varnel::ui {
class MainWindow;
class RunSession;
}

namespace varnel::bench {

class WindowRig {
 public:
  // Every pause and hold lasts `sleepScale` times as long as in the
  // program.
  explicit WindowRig(const RunConfig& config, double sleepScale = 1.0);
  ~WindowRig();  // closes the window (stopping every worker), joins them
  WindowRig(const WindowRig&) = delete;
  WindowRig& operator=(const WindowRig&) = delete;

  ui::MainWindow& window() { return *window_; }
  ui::RunSession& run() { return *run_; }
  TimedEnv& env() { return env_; }
  port::ThreadEnv& threads() { return *threads_; }
  PipelineState& state() { return state_; }

  // The commands, as the buttons give them.
  void Start();
  void Pause();
  void Continue();
  void End();
  void Reset();

 private:
  std::unique_ptr<port::ThreadEnv> threads_;
  TimedEnv env_;
  PipelineState state_;
  ConfigDialogs dialogs_;
  std::unique_ptr<ui::MainWindow> window_;
  std::unique_ptr<ui::RunSession> run_;
};

// Milliseconds of the steady clock since `t`.
double MsSince(std::chrono::steady_clock::time_point t);

// Whether every worker of the run has unwound (End is over for them).
bool EveryWorkerGone(const port::Snapshot& s);

// Lets the window thread's event loop run for `ms` milliseconds.
void PumpEvents(double ms);

// Sets the Qt platform to offscreen unless one is chosen already, and the
// plain Unix event dispatcher, whose awake and aboutToBlock signals bracket
// each turn of work (the GLib one reports only the start of a turn). Call
// before QApplication is created.
void PrepareQtEnvironment();

}  // namespace varnel::bench
