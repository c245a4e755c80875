#pragma once

// The input-source dialog "选择方式", shown by Start before
// every run: the user picks random characters or the lines of a text file
// as the items of Put. Its 确定 opens the parameter-settings dialog unless
// the settings were opened from the main window since the last 确定, and
// confirms the start; closing it in any other way (取消, Esc, the close box)
// withholds the start. Every result lands in
// PipelineState; the dialog keeps nothing of its own and opens with no
// radio button checked, whatever mode is in force.

#include <QDialog>

#include "builder/dialog_builder.h"
#include "pipeline_state.h"

class QGroupBox;

namespace varnel::ui {

struct SettingHistory;

// Message box texts, caption "提示", a single OK button, no icon.
inline constexpr const char* kNoModeText =
    QT_TRANSLATE_NOOP("Varnel", "         您必须选择一个作为输入接口！");
inline constexpr const char* kLetsGoText = "    let's go ！";

class InputSourceDialog final : public QDialog {
  Q_OBJECT

 public:
  // `settingHistory` goes to the settings dialog that 确定 opens.
  InputSourceDialog(PipelineState& state, SettingHistory& settingHistory,
                    QWidget* parent = nullptr);

  const ControlMap& controls() const { return controls_; }

  void ChooseRandomCharacters();
  void ChooseFile();
  void Confirm();
  void CancelStart();

  // Ends the dialog; unless 确定 confirmed the start, the start is withheld.
  void done(int r) override;

 private:
  PipelineState& state_;
  SettingHistory& settingHistory_;
  ControlMap controls_;
  QGroupBox* frame_ = nullptr;  // the group box around the two modes
  bool confirmed_ = false;      // 确定 went through
};

}  // namespace varnel::ui
