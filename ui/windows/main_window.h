#pragma once

// The main window "Varnel": the four buffer lists, fill bars and labels the
// workers write (through a QtMainView on controls()) and the six command
// buttons of the run commands; the run is wired to them by a RunSession
// (app/run_session.h). The About item "关于 Varnel(&A)..." (command 16) sits
// in the window's system menu: on Windows the real one, elsewhere a context
// menu of the window's background (right click); both reach RunMenuCommand.
// Above it sits "线程观察(&I)...", which asks for the inspector, as Ctrl+I
// does; choosing an entry of a buffer list tells which item was chosen. The
// menu's "语言 / Language" switches every window between Chinese and English
// (windows/language_menu.h), and its "显示比例" sets the display scale, as
// Ctrl+= / Ctrl+- / Ctrl+0 do (windows/scale_menu.h).
//
// Closing the window in any way (close box, Esc, Enter with no button
// focused) ends the dialog; closing() comes first, on which the session
// stops the workers, so none touches a widget that is going away.

#include <QDialog>
#include <QIcon>
#include <QPoint>
#include <QSize>
#include <memory>

#include "builder/dialog_builder.h"
#include "pipeline_state.h"
#include "windows/main_menu.h"

class QMenu;

namespace varnel::ui {

enum class RunPhase;

// Where the icon of a minimised window is drawn: x = (clientW - cx + 1) / 2
// and y = (clientH - cy + 1) / 2 in signed integer arithmetic, the division
// truncating toward zero.
QPoint MinimizedIconPos(QSize client, QSize icon);

class MainWindow final : public QDialog {
  Q_OBJECT

 public:
  explicit MainWindow(QWidget* parent = nullptr);
  ~MainWindow() override;

  const ControlMap& controls() const { return controls_; }
  // The application icon (appIcon): window icon, minimised and drag icon.
  QIcon appIcon() const { return appIcon_; }
  // The window's system menu as Qt shows it (the context menu): its last
  // action is the About item.
  QMenu* systemMenu() const { return systemMenu_; }
  // The menu bar above the client area and its entries.
  const MainMenu& menu() const { return menu_; }
  // Opens the help window "使用说明" (made on first use) and returns it.
  QWidget* ShowHelp();

  // Where the run stands, as the command buttons show it.
  RunPhase Phase() const;

  // Carries out a command of the system menu: the About box, the
  // inspector or Close (the low four bits of `command` are ignored).
  void RunMenuCommand(unsigned command);

  // Ends the dialog with `r`: closing() first.
  void done(int r) override;

 Q_SIGNALS:
  // The window is about to close: every worker must stop now.
  void closing();
  // The inspector is asked for (its menu item or Ctrl+I).
  void inspectorRequested();
  // The user chose the entry at `row` of `buffer`'s list.
  void entryChosen(BufferId buffer, int row);

 protected:
  // Adds the About item to the system menu and sets the icons.
  void SetUpWindow();
  void PaintMinimizedIcon();

  void contextMenuEvent(QContextMenuEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
  void showEvent(QShowEvent* e) override;
  bool nativeEvent(const QByteArray& eventType, void* message,
                   qintptr* result) override;

 private:
  void ConnectLists();

  MainMenu menu_;
  ControlMap controls_;
  QIcon appIcon_;
  QWidget* help_ = nullptr;
  QMenu* systemMenu_ = nullptr;
  bool nativeMenuAdded_ = false;
};

}  // namespace varnel::ui
