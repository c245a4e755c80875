/*
 * Connects the window's buttons, menu and keys to run control and the simulated clock, and owns
 * the objects between them. The constructor builds them in dependency order, and the destructor
 * takes them down so that the workers stop before the widgets go. Start, pause, continue and end
 * pass through simulation_ before and after run control acts; reset and settings go straight to
 * run control. The inspector is made only when first opened, so code using inspector_ must allow
 * for null until then.
 */
#include "app/run_session.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTabWidget>
#include <algorithm>

#include "control_ids.h"
#include "inspector/inspector_window.h"
#include "inspector/pages/simulation_panel.h"
#include "inspector/run_recorder.h"
#include "simulation/replayable_dialogs.h"
#include "simulation/simulation_control.h"
#include "view_binding.h"
#include "windows/main_window.h"
#include "windows/qt_main_view.h"
#include "windows/repaint_pacer.h"

namespace varnel::ui {

RunSession::RunSession(MainWindow& window, PipelineState& state, port::Env& env,
                       RunDialogs& dialogs)
    : window_(window),
      state_(state),
      env_(std::make_unique<port::SwitchableEnv>(env)),
      runDialogs_(std::make_unique<ReplayableDialogs>(dialogs)) {
  // The view comes before run control, which is constructed with a reference to it.
  view_ = std::make_unique<QtMainView>(window_.controls());
  runControl_ =
      std::make_unique<RunControl>(state_, *env_, *view_, *runDialogs_);
  pump_ = new WindowCallPump(*env_, &window_);
  // The inspector's record of the run is kept from the start, so that it
  // shows the whole run whenever it is opened.
  recorder_ = new RunRecorder(*env_, &window_);
  // It receives both the switch and the Env given to the constructor, and asks for the phase
  // through the lambda when it needs it.
  simulation_ = new SimulationControl(
      *env_, env, state_, *runControl_, *runDialogs_, *recorder_,
      [this] { return Phase(); }, &window_);
  ConnectButtons();
  connect(&window_, &MainWindow::closing, this,
          [this] { runControl_->StopAllWorkers(); });
  connect(&window_, &MainWindow::inspectorRequested, this,
          &RunSession::OpenInspector);
  connect(&window_, &MainWindow::entryChosen, this, &RunSession::ShowEntry);
  AddStepKeys(window_);
  ConnectSimulationMenu();
  BindWindowControls(state_);
}

RunSession::~RunSession() {
  // No worker may run once the widgets start to go: drop the hook, stop
  // every worker (a pending view call of a stopped worker is discarded),
  // and only then let the controls be destroyed.
  delete pump_;
  pump_ = nullptr;
  // Run control goes before the view it was given.
  runControl_.reset();
  view_.reset();
  // The simulated clock's Envs go last: their stopped workers unwind and
  // are joined here, before the Env switch that names them.
  delete inspector_;
  // The inspector was handed the recorder and the simulation, so it goes before both.
  inspector_ = nullptr;
  delete recorder_;
  recorder_ = nullptr;
  delete simulation_;
  simulation_ = nullptr;
}

RunPhase RunSession::Phase() const {
  return window_.Phase();
}

void RunSession::ConnectButtons() {
  // Each command button's click goes to its handler.
  struct Entry {
    int id;
    void (RunSession::*handler)();
  };
  constexpr Entry kMap[] = {
      {kStartButton, &RunSession::StartRun},
      {kPauseButton, &RunSession::PauseRun},
      {kContinueButton, &RunSession::ContinueRun},
      {kEndButton, &RunSession::EndRun},
      {kResetButton, &RunSession::ResetRun},
      {kSettingsButton, &RunSession::OpenSettings},
  };
  for (const Entry& e : kMap) {
    // A control that is not found is skipped, leaving that command without a button.
    if (auto* button = window_.controls().Get<QPushButton>(e.id))
      connect(button, &QPushButton::clicked, this, e.handler);
  }
}

void RunSession::ConnectSimulationMenu() {
  const MainMenu& m = window_.menu();
  using Mode = SimulationControl::Mode;
  connect(m.realThreads, &QAction::triggered, this, [this] {
    simulation_->SetMode(Mode::kRealThreads);
    // A click toggles a checkable action by itself, so the marks are set again from the mode
    // actually in force, even if SetMode changed nothing. setChecked does not emit triggered, so
    // this cannot loop.
    UpdateSimulationMenu();
  });
  connect(m.simulatedClock, &QAction::triggered, this, [this] {
    simulation_->SetMode(Mode::kSimulatedClock);
    UpdateSimulationMenu();
  });
  connect(m.step, &QAction::triggered, this, [this] { StepOnce(); });
  connect(m.nextChange, &QAction::triggered, this,
          [this] { StepToNextChange(); });
  // Both ask for a moment: the run-mode page opens with its time box.
  const auto askForMoment = [this] {
    SimulationPanel* panel = ShowSimulationPage();
    if (!panel) return;
    panel->targetSeconds()->setFocus(Qt::OtherFocusReason);
    panel->targetSeconds()->selectAll();
  };
  connect(m.fastForward, &QAction::triggered, this, askForMoment);
  connect(m.replay, &QAction::triggered, this, askForMoment);
  connect(m.save, &QAction::triggered, this, [this] {
    // Saving and loading belong to the panel, so the page is opened first; a null panel means
    // nothing happens.
    if (SimulationPanel* panel = ShowSimulationPage()) panel->SaveRun();
  });
  connect(m.load, &QAction::triggered, this, [this] {
    if (SimulationPanel* panel = ShowSimulationPage()) panel->LoadRun();
  });
  connect(simulation_, &SimulationControl::Changed, this,
          &RunSession::UpdateSimulationMenu);
  // Refreshing at each opening as well means the entries do not depend on the Changed signal
  // alone.
  if (auto* menu = qobject_cast<QMenu*>(m.step->parent()))
    connect(menu, &QMenu::aboutToShow, this, &RunSession::UpdateSimulationMenu);
  UpdateSimulationMenu();
}

void RunSession::UpdateSimulationMenu() {
  const MainMenu& m = window_.menu();
  const bool simulated =
      simulation_->mode() == SimulationControl::Mode::kSimulatedClock;
  const bool free = simulation_->CanChangeMode();
  m.realThreads->setChecked(!simulated);
  m.simulatedClock->setChecked(simulated);
  // The current mode's entry stays enabled even when the mode is fixed. With the simulated clock
  // on and free false, realThreads is disabled and simulatedClock enabled.
  m.realThreads->setEnabled(free || !simulated);
  m.simulatedClock->setEnabled(free || simulated);
  for (QAction* a : {m.step, m.nextChange, m.fastForward})
    a->setEnabled(simulated);
  // Replay needs both the simulated clock and a script; saving needs only the script, so it is
  // also offered with real threads.
  m.replay->setEnabled(simulated && simulation_->hasScript());
  m.save->setEnabled(simulation_->hasScript());
}

SimulationPanel* RunSession::ShowSimulationPage() {
  // After this call inspector_ is not null, so it is used below without a test.
  OpenInspector();
  SimulationPanel* panel = inspector_->simulationPanel();
  // The run-mode page is the last tab.
  inspector_->tabs()->setCurrentIndex(inspector_->tabs()->count() - 1);
  return panel;
}

void RunSession::ShowEntry(BufferId buffer, int row) {
  // Choosing an entry never opens the inspector; with none made yet, or a hidden one, the choice
  // is ignored.
  if (!inspector_ || !inspector_->isVisible()) return;
  recorder_->Refresh();
  inspector_->ShowItemAt(buffer, row);
}

void RunSession::OpenInspector() {
  // Made once and then kept: closing only to reopen must not add a second pair of step keys.
  if (!inspector_) {
    // A child window of the main window: usable while that one is modal.
    inspector_ = new InspectorWindow(*recorder_, simulation_, &window_);
    new RepaintPacer(inspector_);
    AddStepKeys(*inspector_);
    inspector_->PlaceBeside(window_);
  }
  // Done at every opening, not just the first, so that a reopened inspector shows the run as it
  // stands now.
  recorder_->Refresh();
  inspector_->show();
  inspector_->raise();
  inspector_->activateWindow();
}

void RunSession::StartRun() {
  // The start must stay between these two calls. Pause, continue and end follow the same pattern
  // and name the same replay::Command on both sides.
  simulation_->BeforeStart();
  runControl_->Start();
  simulation_->AfterStart();
}
void RunSession::PauseRun() {
  simulation_->BeforeCommand(replay::Command::kPause);
  runControl_->Pause();
  simulation_->AfterCommand(replay::Command::kPause);
}
void RunSession::ContinueRun() {
  simulation_->BeforeCommand(replay::Command::kContinue);
  runControl_->Continue();
  simulation_->AfterCommand(replay::Command::kContinue);
}
void RunSession::EndRun() {
  simulation_->BeforeCommand(replay::Command::kEnd);
  runControl_->End();
  simulation_->AfterCommand(replay::Command::kEnd);
}
void RunSession::ResetRun() {
  // No simulation_ call encloses a reset, nor the settings below.
  runControl_->Reset();
}
void RunSession::OpenSettings() {
  runControl_->Settings();
}

void RunSession::AddStepKeys(QWidget& window) {
  // A QShortcut works by default only while its own window is active, so the main window and the
  // inspector each need a pair. With the session as context, the connections end with it, although
  // the main window lives longer.
  auto* step = new QShortcut(QKeySequence(Qt::Key_F10), &window);
  connect(step, &QShortcut::activated, this, [this] { StepOnce(); });
  auto* change = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), &window);
  connect(change, &QShortcut::activated, this, [this] { StepToNextChange(); });
}

QString RunSession::StepOnce() {
  if (simulation_->mode() != SimulationControl::Mode::kSimulatedClock)
    return {};
  // A running clock is stopped first; otherwise it would go on past the single step.
  if (simulation_->clockRunning()) simulation_->SetClockRunning(false);
  return simulation_->Step();
}

QString RunSession::StepToNextChange() {
  // The same guard as in StepOnce: with real threads there is no scheduling step to take, so the
  // key does nothing and the text is empty.
  if (simulation_->mode() != SimulationControl::Mode::kSimulatedClock)
    return {};
  if (simulation_->clockRunning()) simulation_->SetClockRunning(false);
  return simulation_->StepToNextChange();
}

}  // namespace varnel::ui
