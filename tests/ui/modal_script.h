#pragma once

// Drives modal dialogs and message boxes from inside their own event loops.
// A test lists the steps, starts the script and then makes the blocking
// call (a click that opens a dialog). Each step waits, by zero-time timer
// polls, until the active modal widget is the one it expects, schedules
// the next poll and only then acts, so an action that opens a further
// modal dialog (and blocks) is followed there by the next step.
//
// A step whose modal widget does not show up within a bounded number of
// polls fails the test and ends every open modal dialog, so a wrong turn
// ends the test instead of hanging it.

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

class QAbstractButton;
class QDialog;
class QWidget;

namespace varnel::ui::testing {

class ModalScript {
 public:
  using Match = std::function<bool(QWidget*)>;
  using Action = std::function<void(QWidget*)>;

  // A step for the modal widget that `match` accepts; `what` names it in
  // failure messages.
  ModalScript& On(QString what, Match match, Action action);
  // A step for the modal dialog captioned `title`.
  ModalScript& OnDialog(const QString& title, Action action);
  // A step for a message box captioned `title` with exactly `text`: clicks
  // `button`.
  ModalScript& OnBox(const QString& title, const QString& text,
                     QMessageBox::StandardButton button);
  // A step for one of the program's own "提示" boxes.
  ModalScript& OnNotice(const QString& text,
                        QMessageBox::StandardButton button = QMessageBox::Ok);

  // A step for whatever message box shows: `action` looks at it and closes
  // it.
  ModalScript& OnAnyBox(std::function<void(QMessageBox*)> action);

  // Schedules the first poll; call right before the blocking call.
  void Start();
  // True when every step has run.
  bool Done() const { return steps_.empty() && !failed_; }
  // The texts of the message boxes the steps met, in order.
  const QStringList& boxes() const { return boxes_; }

 private:
  struct Step {
    QString what;
    Match match;
    Action action;
  };
  void Poll();

  std::deque<Step> steps_;
  QStringList boxes_;
  int misses_ = 0;
  bool failed_ = false;
};

// The control with template ID `id` in `dialog` (built by BuildDialog).
QWidget* Control(QWidget* dialog, int id);
// Clicks the button with template ID `id` in `dialog`.
void Click(QWidget* dialog, int id);

}  // namespace varnel::ui::testing
