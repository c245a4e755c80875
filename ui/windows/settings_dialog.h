#pragma once

// The parameter-settings dialog "参数设置": per stage the
// number of worker threads and the pause before each transfer, per buffer
// the capacity. A spinner step or a trackbar move goes into PipelineState
// at once, and neither closing button undoes anything; 确定 also applies
// what was typed into the edits, once every edit holds a value in range.
// Closing it in any way sets startConfirmed.

#include <QDialog>
#include <array>
#include <cstdint>
#include <functional>

#include "builder/dialog_builder.h"
#include "pipeline_state.h"

class QLineEdit;
class QSlider;

namespace varnel::ui {

class UpDown;

// The largest capacity the dialog applies.
inline constexpr int kMaxBufferCapacity = 20;

// Trackbar range and positions at the first opening, in milliseconds.
inline constexpr int kMaxSpeedMs = 5000;
inline constexpr std::array<int, kStageCount> kOpeningSpeedMs = {
    2000, 3000, 4000, 4000, 4000, 4000};

// The trackbar's tooltip while it is dragged.
inline constexpr const char* kSpeedTipText =
    QT_TRANSLATE_NOOP("Varnel", "%1 毫秒");

// 确定 with an edit that holds no integer in its field's range: "提示",
// with the field's name and its bounds.
inline constexpr const char* kOutOfRangeText =
    QT_TRANSLATE_NOOP("Varnel", "%1必须是 %2 到 %3 之间的整数。");

// What the dialog keeps from one opening to the next, for the life of the
// program: kept by the one that opens it (QtRunDialogs). The first opening
// sets the pauses from the trackbars' opening positions; every later one
// shows the pauses in force.
struct SettingHistory {
  bool opened = false;  // set when the first opening is displayed
};

class SettingsDialog final : public QDialog {
  Q_OBJECT

 public:
  SettingsDialog(PipelineState& state, SettingHistory& history,
                 QWidget* parent = nullptr);

  const ControlMap& controls() const { return controls_; }

  // A spinner arrow of a stage or a buffer: -1 (up) applies the value in
  // the row's edit plus one, +1 (down) minus one, if it stays in range.
  void StepThreadCount(StageId stage, int delta);
  void StepCapacity(BufferId buffer, int delta);
  // The stage's speed becomes its trackbar's position.
  void ApplyPause(StageId stage);
  void ApplyAndClose();
  void Cancel();

  // OK (确定, Enter) and Cancel (取消, Esc, the close box).
  void accept() override { ApplyAndClose(); }
  void reject() override { Cancel(); }

  // The values the edits show, read from and written to them as a whole.
  std::array<std::int32_t, kStageCount> dlgThreadCount{};
  std::array<std::int32_t, kBufferCount> dlgCapacity{};

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // Reads every edit into its member, stopping at the first that holds no
  // integer, after the prompt (`beforePrompt` runs before it opens).
  bool ReadEdits(const std::function<void()>& beforePrompt = {});
  // Writes every member into its edit.
  void WriteEdits();
  void Step(UpDown* spin, std::int32_t& member, std::int32_t& field, int max,
            int delta);
  // Every edit's value when each is an integer in its field's range;
  // otherwise says which is not, puts the focus there and returns false.
  bool ReadAllInRange();

  PipelineState& state_;
  SettingHistory& history_;
  bool firstOpening_ = false;
  ControlMap controls_;
  std::array<QLineEdit*, kStageCount> threadEdits_{};
  std::array<QLineEdit*, kBufferCount> capacityEdits_{};
  std::array<UpDown*, kStageCount> threadSpins_{};
  std::array<UpDown*, kBufferCount> capacitySpins_{};
  std::array<QSlider*, kStageCount> speedSliders_{};
};

}  // namespace varnel::ui
