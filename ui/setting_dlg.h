#pragma once

// The parameter-settings dialog "参数设置" (template 129): per stage the
// number of worker threads and the pause before each transfer, per buffer
// the capacity. It has no apply step: a spinner step or a trackbar move
// goes into PipelineState at once, and neither closing button undoes
// anything. Closing it in any way sets startConfirmed.

#include <QDialog>
#include <array>
#include <cstdint>

#include "dialog_builder.h"
#include "pipeline_state.h"

class QLineEdit;
class QSlider;

namespace varnel::ui {

// The largest capacity the dialog applies.
inline constexpr int kMaxBufferCapacity = 20;

// Trackbar range and positions at opening, in milliseconds.
inline constexpr int kMaxSpeedMs = 5000;
inline constexpr std::array<int, kStageCount> kOpeningSpeedMs = {
    2000, 3000, 4000, 4000, 4000, 4000};

class setting : public QDialog {
  Q_OBJECT

 public:
  explicit setting(PipelineState& state, QWidget* parent = nullptr);

  const ControlMap& controls() const { return controls_; }

  // A spinner arrow of a stage or a buffer: -1 (up) applies the value in
  // the row's edit plus one, +1 (down) minus one, if it stays in range.
  void OnDeltaposThreadSpin(StageId stage, int delta);
  void OnDeltaposCapacitySpin(BufferId buffer, int delta);
  // The stage's speed becomes its trackbar's position.
  void OnCustomdrawSpeedSlider(StageId stage);
  void OnBnClickedOk();
  void OnBnClickedCancel();

  // OK (确定, Enter) and Cancel (取消, Esc, the close box).
  void accept() override { OnBnClickedOk(); }
  void reject() override { OnBnClickedCancel(); }

  // The values the edits show, read from and written to them as a whole.
  std::array<std::int32_t, kStageCount> dlgThreadCount{};
  std::array<std::int32_t, kBufferCount> dlgCapacity{};

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // Reads every edit into its member (stopping at the first that holds no
  // integer, after the prompt), or writes every member into its edit.
  bool UpdateData(bool read);
  void Step(std::int32_t& member, std::int32_t& field, int max, int delta);

  PipelineState& state_;
  ControlMap controls_;
  std::array<QLineEdit*, kStageCount> threadEdits_{};
  std::array<QLineEdit*, kBufferCount> capacityEdits_{};
  std::array<QSlider*, kStageCount> speedSliders_{};
};

}  // namespace varnel::ui
