/*
 * Runs the dialogs of a run modally over the shared pipeline state. Each is a local object run
 * with exec(), so the call returns only after it closes.
 */
#include "qt_run_dialogs.h"

#include "choose_dlg.h"
#include "data_dlg.h"
#include "message_box.h"
#include "setting_dlg.h"

namespace varnel::ui {

void QtRunDialogs::ShowInputSource() {
  choose dialog(state_, settingHistory_, owner_);
  dialog.exec();
}

void QtRunDialogs::ShowSettings() {
  setting dialog(state_, settingHistory_, owner_);
  dialog.exec();
}

void QtRunDialogs::ShowResults() {
  data dialog(state_, owner_);
  dialog.exec();
}

void QtRunDialogs::ShowStartFailed() {
  ShowNotice(owner_, kStartFailedText);
}

}  // namespace varnel::ui
