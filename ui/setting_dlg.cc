#include "setting_dlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSlider>

#include "int_exchange.h"
#include "run_dialog_templates.h"
#include "up_down.h"

namespace varnel::ui {

namespace ids = res::setting_ids;

setting::setting(PipelineState& state, QWidget* parent)
    : QDialog(parent), state_(state) {
  controls_ = BuildDialog(*this, res::kSettingTemplate);

  // The edits open with the values in force, so an arrow press steps from
  // what the user set before instead of silently resetting it.
  for (int i = 0; i < kStageCount; ++i) {
    dlgThreadCount[i] = state_.stages[i].threadCount;
    threadEdits_[i] = controls_.Get<QLineEdit>(ids::kThreadEdits[i]);
  }
  for (int i = 0; i < kBufferCount; ++i) {
    dlgCapacity[i] = state_.buffers[i].capacity;
    capacityEdits_[i] = controls_.Get<QLineEdit>(ids::kCapacityEdits[i]);
  }
  UpdateData(false);

  // The trackbars always open at the same speeds; they reach the stages
  // when the dialog is first displayed (showEvent), not before.
  for (int i = 0; i < kStageCount; ++i) {
    QSlider* slider = controls_.Get<QSlider>(ids::kSpeedSliders[i]);
    speedSliders_[i] = slider;
    slider->setRange(0, kMaxSpeedMs);
    slider->setPageStep(kMaxSpeedMs / 5);
    slider->setValue(kOpeningSpeedMs[i]);
    const StageId stage = kAllStages[i];
    connect(slider, &QSlider::valueChanged, this,
            [this, stage] { OnCustomdrawSpeedSlider(stage); });
  }

  for (int i = 0; i < kStageCount; ++i) {
    const StageId stage = kAllStages[i];
    connect(controls_.Get<UpDown>(ids::kThreadSpins[i]), &UpDown::deltaPos,
            this,
            [this, stage](int delta) { OnDeltaposThreadSpin(stage, delta); });
  }
  for (int i = 0; i < kBufferCount; ++i) {
    const BufferId buffer = kAllBuffers[i];
    connect(
        controls_.Get<UpDown>(ids::kCapacitySpins[i]), &UpDown::deltaPos, this,
        [this, buffer](int delta) { OnDeltaposCapacitySpin(buffer, delta); });
  }

  // 取消 is the first tab stop and holds the focus on opening.
  controls_.Find(ids::kCancel)->setFocus(Qt::OtherFocusReason);
}

bool setting::UpdateData(bool read) {
  if (!read) {
    WriteInts(threadEdits_, dlgThreadCount);
    WriteInts(capacityEdits_, dlgCapacity);
    return true;
  }
  return ReadInts(this, threadEdits_, dlgThreadCount) &&
         ReadInts(this, capacityEdits_, dlgCapacity);
}

void setting::Step(std::int32_t& member, std::int32_t& field, int max,
                   int delta) {
  // A failed reading has shown its prompt; the step goes on with the
  // members as they stand.
  UpdateData(true);
  if (delta == UpDown::kUpDelta)
    ++member;
  else if (delta == UpDown::kDownDelta)
    --member;
  // A step out of range is dropped silently; the edits keep their text.
  if (member < 0 || member > max) return;
  field = member;
  UpdateData(false);
}

void setting::OnDeltaposThreadSpin(StageId stage, int delta) {
  const int i = static_cast<int>(stage);
  Step(dlgThreadCount[i], state_.stage(stage).threadCount, kMaxStageThreads,
       delta);
}

void setting::OnDeltaposCapacitySpin(BufferId buffer, int delta) {
  const int i = static_cast<int>(buffer);
  Step(dlgCapacity[i], state_.buffer(buffer).capacity, kMaxBufferCapacity,
       delta);
}

void setting::OnCustomdrawSpeedSlider(StageId stage) {
  state_.stage(stage).speedMs = speedSliders_[static_cast<int>(stage)]->value();
}

void setting::OnBnClickedOk() {
  state_.startConfirmed = 1;
  // Nothing read here is applied; a text that is no integer keeps the
  // dialog open after the prompt.
  if (UpdateData(true)) QDialog::accept();
}

void setting::OnBnClickedCancel() {
  state_.startConfirmed = 1;
  UpdateData(true);  // prompts for a bad edit, then closes all the same
  QDialog::reject();
}

void setting::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  for (StageId stage : kAllStages) OnCustomdrawSpeedSlider(stage);
}

}  // namespace varnel::ui
