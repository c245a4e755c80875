#include "windows/input_source_dialog.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

#include "builder/browse_edit.h"
#include "builder/message_box.h"
#include "run_dialog_templates.h"
#include "windows/input_file_notice.h"
#include "windows/settings_dialog.h"

namespace varnel::ui {

namespace ids = res::choose_ids;

InputSourceDialog::InputSourceDialog(PipelineState& state,
                                     SettingHistory& settingHistory,
                                     QWidget* parent)
    : QDialog(parent), state_(state), settingHistory_(settingHistory) {
  controls_ = BuildDialog(*this, res::kChooseTemplate);
  frame_ = findChild<QGroupBox*>();
  // The frame lies above the radio buttons in z order; it must not take
  // their clicks.
  if (frame_) frame_->setAttribute(Qt::WA_TransparentForMouseEvents);

  // A choice counts when the button becomes checked, however that happens:
  // a click, the keyboard, or a screen reader's toggle action, which checks
  // it without a click.
  connect(controls_.Get<QRadioButton>(ids::kFromFile), &QRadioButton::toggled,
          this, [this](bool on) {
            if (on) ChooseFile();
          });
  connect(controls_.Get<QRadioButton>(ids::kRandomChar), &QRadioButton::toggled,
          this, [this](bool on) {
            if (on) ChooseRandomCharacters();
          });
  connect(controls_.Get<QPushButton>(ids::kConfirm), &QPushButton::clicked,
          this, &InputSourceDialog::Confirm);
  connect(controls_.Get<QPushButton>(ids::kCancelStart), &QPushButton::clicked,
          this, &InputSourceDialog::CancelStart);

  // The browse field is the first tab stop: it holds the focus on opening.
  controls_.Find(ids::kFilePath)->setFocus(Qt::OtherFocusReason);
}

void InputSourceDialog::ChooseRandomCharacters() {
  state_.inputMode = InputMode::RandomChar;
  if (frame_) frame_->setEnabled(false);
  controls_.Find(ids::kFilePath)->setEnabled(false);
}

void InputSourceDialog::ChooseFile() {
  state_.inputMode = InputMode::FromFile;
  if (frame_) frame_->setEnabled(true);
  controls_.Find(ids::kFilePath)->setEnabled(true);
}

void InputSourceDialog::Confirm() {
  if (state_.inputMode == InputMode::None) {
    ShowNotice(this, kNoModeText);
    return;
  }
  // Only a file the workers can read is taken: a FIFO, a device or a file
  // closed to the user would leave the run with nothing, or waiting.
  if (state_.inputMode == InputMode::FromFile) {
    const QString path = controls_.Get<QLineEdit>(ids::kFilePath)->text();
    const QString problem =
        InputFileNoticeText(path, CheckInputFile(path.toStdString()));
    if (!problem.isEmpty()) {
      ShowNotice(this, problem);
      return;
    }
  }
  if (!state_.paramsSet) {
    SettingsDialog settings(state_, settingHistory_, this);
    settings.exec();
  }
  state_.paramsSet = 0;
  // 确定 confirms the start itself: after an earlier 取消, a 确定 that
  // skips the settings dialog would otherwise say "let's go" and start
  // nothing.
  state_.startConfirmed = 1;
  confirmed_ = true;
  ShowNotice(this, kLetsGoText);
  if (state_.inputMode == InputMode::FromFile)
    state_.inputFilePath =
        controls_.Get<QLineEdit>(ids::kFilePath)->text().toStdString();
  accept();
}

void InputSourceDialog::CancelStart() {
  accept();
  state_.startConfirmed = 0;
}

void InputSourceDialog::done(int r) {
  // Esc and the close box run neither button's handler, and the flag that
  // lets Start go on may still be set from an earlier 确定 (or from the
  // process start): only 确定 starts a run.
  if (!confirmed_) state_.startConfirmed = 0;
  QDialog::done(r);
}

}  // namespace varnel::ui
