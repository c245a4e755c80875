/*
 * Runs the three data dialogs from the stack: exec() holds the caller in a nested event loop until
 * the dialog closes, and its result code is ignored.
 */
#include "windows/qt_run_dialogs.h"

#include "builder/message_box.h"
#include "windows/input_source_dialog.h"
#include "windows/results_dialog.h"
#include "windows/settings_dialog.h"

namespace varnel::ui {

void QtRunDialogs::ShowInputSource() {
  InputSourceDialog dialog(state_, settingHistory_, owner_);
  dialog.exec();
}

void QtRunDialogs::ShowSettings() {
  SettingsDialog dialog(state_, settingHistory_, owner_);
  dialog.exec();
}

void QtRunDialogs::ShowResults() {
  ResultsDialog dialog(state_, owner_);
  dialog.exec();
}

void QtRunDialogs::ShowStartFailed() {
  ShowNotice(owner_, kStartFailedText);
}

}  // namespace varnel::ui
