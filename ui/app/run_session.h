#pragma once

// The program's runs wired to its main window: the Env switch (real threads
// or the simulated clock), the run dialogs, the MainView on the window's
// controls, run control, the pump that carries the workers' view calls to
// the window thread, the inspector's record of the run and the simulated
// clock. The six command buttons' clicks go to StartRun, PauseRun,
// ContinueRun, EndRun, ResetRun and OpenSettings; the inspector opens beside
// the window when asked for, and an entry chosen in a buffer list shows that
// item's path there. When the window closes, every worker is stopped first.
//
// Make it right after its window and destroy it before the window: it stops
// every worker and drops the view-call hook before any widget goes.

#include <QObject>
#include <memory>

#include "pipeline_state.h"
#include "port/env.h"
#include "port/switchable_env.h"
#include "run_control.h"
#include "run_dialogs.h"

namespace varnel::ui {

class InspectorWindow;
class MainWindow;
class QtMainView;
class ReplayableDialogs;
class RunRecorder;
class SimulationControl;
class SimulationPanel;
class WindowCallPump;
enum class RunPhase;

class RunSession final : public QObject {
  Q_OBJECT

 public:
  // All four references must outlive the session; `env` must also outlive
  // the workers (the Env joins them).
  RunSession(MainWindow& window, PipelineState& state, port::Env& env,
             RunDialogs& dialogs);
  ~RunSession() override;

  MainWindow& window() { return window_; }
  QtMainView& view() { return *view_; }
  RunControl& runControl() { return *runControl_; }
  // The inspector "线程观察": opened beside the window (context menu or
  // Ctrl+I), made on first use; null until then.
  void OpenInspector();
  InspectorWindow* inspector() const { return inspector_; }
  RunRecorder& recorder() { return *recorder_; }
  // Real threads or the simulated clock for the next run.
  SimulationControl& simulation() { return *simulation_; }
  // Where the run stands, as the command buttons show it.
  RunPhase Phase() const;

  // The run commands, one per command button.
  void StartRun();
  void PauseRun();
  void ContinueRun();
  void EndRun();
  void ResetRun();
  void OpenSettings();

  // 单步 (F10) and 下一个状态变化 (Shift+F10) on the simulated clock, from
  // the main window and every page of the inspector: the clock stops if it
  // runs, then one scheduling step, or steps to the next change of any
  // worker's state. What happened, in words (empty off the simulated clock
  // or with no run going).
  QString StepOnce();
  QString StepToNextChange();

 private:
  void ConnectButtons();
  // The menu bar's 模拟 entries: the mode, the steps and the clock page.
  void ConnectSimulationMenu();
  void UpdateSimulationMenu();
  // The inspector open on its run-mode page.
  SimulationPanel* ShowSimulationPage();
  // The stepping keys on `window`.
  void AddStepKeys(QWidget& window);
  void ShowEntry(BufferId buffer, int row);

  MainWindow& window_;
  PipelineState& state_;
  // The Env the run commands and the window use: `env` given at
  // construction, or the simulated clock the user chose.
  std::unique_ptr<port::SwitchableEnv> env_;
  std::unique_ptr<ReplayableDialogs> runDialogs_;
  std::unique_ptr<QtMainView> view_;
  std::unique_ptr<RunControl> runControl_;
  WindowCallPump* pump_ = nullptr;
  RunRecorder* recorder_ = nullptr;
  SimulationControl* simulation_ = nullptr;
  InspectorWindow* inspector_ = nullptr;
};

}  // namespace varnel::ui
