#pragma once

// The main window "Varnel": the four buffer lists,
// fill bars and labels the workers write (MainView) and the six command
// buttons of the run commands, whose clicks go to StartRun, PauseRun,
// ContinueRun, EndRun, ResetRun and OpenSettings. The About item "关于
// Varnel(&A)..." (command 16) sits in the window's system menu: on
// Windows the real one, elsewhere a context menu of the window's background
// (right click); both reach RunMenuCommand. Above it sits "线程观察(&I)...",
// which opens the inspector, as Ctrl+I does; choosing an entry of a buffer list
// shows that item's path there. The menu's "语言 / Language" switches every
// window between Chinese and English (windows/language_menu.h), and its
// "显示比例" sets the display scale, as Ctrl+= / Ctrl+- / Ctrl+0 do
// (windows/scale_menu.h).
//
// Closing the window in any way (close box, Esc, Enter with no button
// focused) ends the dialog; the workers are stopped first, so none touches
// a widget that is going away.

#include <QDialog>
#include <QIcon>
#include <QPoint>
#include <QSize>
#include <memory>

#include "builder/dialog_builder.h"
#include "pipeline_state.h"
#include "port/env.h"
#include "port/switchable_env.h"
#include "run_control.h"
#include "run_dialogs.h"
#include "windows/qt_main_view.h"

class QMenu;

namespace varnel::ui {

class InspectorWindow;
class ReplayableDialogs;
class RunRecorder;
class SimulationControl;
enum class RunPhase;

// Where the icon of a minimised window is drawn: x = (clientW - cx + 1) / 2
// and y = (clientH - cy + 1) / 2 in signed integer arithmetic, the division
// truncating toward zero.
QPoint MinimizedIconPos(QSize client, QSize icon);

class MainWindow final : public QDialog {
  Q_OBJECT

 public:
  // All three references must outlive the window; `env` must also outlive
  // the workers (the Env joins them).
  MainWindow(PipelineState& state, port::Env& env, RunDialogs& dialogs,
             QWidget* parent = nullptr);
  ~MainWindow() override;

  const ControlMap& controls() const { return controls_; }
  QtMainView& view() { return *view_; }
  RunControl& runControl() { return *runControl_; }
  // The application icon (appIcon): window icon, minimised and drag icon.
  QIcon appIcon() const { return appIcon_; }
  // The window's system menu as Qt shows it (the context menu): its last
  // action is the About item.
  QMenu* systemMenu() const { return systemMenu_; }

  // The inspector "线程观察": opened beside this window (context menu or
  // Ctrl+I), made on first use; null until then.
  void OpenInspector();
  InspectorWindow* inspector() const { return inspector_; }
  RunRecorder& recorder() { return *recorder_; }
  // Real threads or the simulated clock for the next run.
  SimulationControl& simulation() { return *simulation_; }
  // Where the run stands, as the command buttons show it.
  RunPhase Phase() const;

  // Carries out a command of the system menu: the About box, the
  // inspector or Close (the low four bits of `command` are ignored).
  void RunMenuCommand(unsigned command);

 public Q_SLOTS:
  // The run commands, one per command button.
  void StartRun();
  void PauseRun();
  void ContinueRun();
  void EndRun();
  void ResetRun();
  void OpenSettings();

  // Ends the dialog with `r`: stops every worker first.
  void done(int r) override;

 protected:
  // Adds the About item to the system menu, sets the icons and binds the
  // MainView labels and fill bars.
  void SetUpWindow();
  void PaintMinimizedIcon();

  void contextMenuEvent(QContextMenuEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool nativeEvent(const QByteArray& eventType, void* message,
                   qintptr* result) override;

 private:
  void ConnectButtons();
  void ConnectInspector();

  PipelineState& state_;
  // The Env the run commands and the window use: `env` given at
  // construction, or the simulated clock the user chose.
  std::unique_ptr<port::SwitchableEnv> env_;
  std::unique_ptr<ReplayableDialogs> runDialogs_;
  ControlMap controls_;
  QIcon appIcon_;
  QMenu* systemMenu_ = nullptr;
  std::unique_ptr<QtMainView> view_;
  std::unique_ptr<RunControl> runControl_;
  WindowCallPump* pump_ = nullptr;
  RunRecorder* recorder_ = nullptr;
  SimulationControl* simulation_ = nullptr;
  InspectorWindow* inspector_ = nullptr;
  bool nativeMenuAdded_ = false;
};

}  // namespace varnel::ui
