#include "windows/settings_dialog.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <optional>

#include "builder/int_exchange.h"
#include "builder/message_box.h"
#include "builder/source_text.h"
#include "builder/up_down.h"
#include "run_dialog_templates.h"
#include "stage_route.h"

namespace varnel::ui {

namespace ids = res::setting_ids;

SettingsDialog::SettingsDialog(PipelineState& state, SettingHistory& history,
                               QWidget* parent)
    : QDialog(parent),
      state_(state),
      history_(history),
      firstOpening_(!history.opened) {
  controls_ = BuildDialog(*this, res::kSettingTemplate);

  // The edits open with the values in force, so an arrow press steps from
  // what the user set before instead of silently resetting it.
  for (int i = 0; i < kStageCount; ++i) {
    dlgThreadCount[i] = state_.stages[i].threadCount;
    threadEdits_[i] = controls_.Get<QLineEdit>(ids::kThreadEdits[i]);
    threadSpins_[i] = controls_.Get<UpDown>(ids::kThreadSpins[i]);
  }
  for (int i = 0; i < kBufferCount; ++i) {
    dlgCapacity[i] = state_.buffers[i].capacity;
    capacityEdits_[i] = controls_.Get<QLineEdit>(ids::kCapacityEdits[i]);
    capacitySpins_[i] = controls_.Get<UpDown>(ids::kCapacitySpins[i]);
  }
  WriteEdits();

  // The first opening in the program's life puts the trackbars at their
  // opening positions, which reach the stages when the dialog is displayed
  // (showEvent); later openings show the pauses in force.
  for (int i = 0; i < kStageCount; ++i) {
    QSlider* slider = controls_.Get<QSlider>(ids::kSpeedSliders[i]);
    speedSliders_[i] = slider;
    slider->setRange(0, kMaxSpeedMs);
    slider->setPageStep(kMaxSpeedMs / 5);
    slider->setValue(firstOpening_ ? kOpeningSpeedMs[i]
                                   : state_.stages[i].speedMs);
    slider->setProperty(kValueTipProperty, QString::fromUtf8(kSpeedTipText));
    const StageId stage = kAllStages[i];
    connect(slider, &QSlider::valueChanged, this,
            [this, stage] { ApplyPause(stage); });
  }

  for (int i = 0; i < kStageCount; ++i) {
    const StageId stage = kAllStages[i];
    connect(threadSpins_[i], &UpDown::deltaPos, this,
            [this, stage](int delta) { StepThreadCount(stage, delta); });
  }
  for (int i = 0; i < kBufferCount; ++i) {
    const BufferId buffer = kAllBuffers[i];
    connect(capacitySpins_[i], &UpDown::deltaPos, this,
            [this, buffer](int delta) { StepCapacity(buffer, delta); });
  }

  // 取消 is the first tab stop and holds the focus on opening.
  controls_.Find(ids::kCancel)->setFocus(Qt::OtherFocusReason);
}

void SettingsDialog::WriteEdits() {
  WriteInts(threadEdits_, dlgThreadCount);
  WriteInts(capacityEdits_, dlgCapacity);
}

bool SettingsDialog::ReadEdits(const std::function<void()>& beforePrompt) {
  return ReadInts(this, threadEdits_, dlgThreadCount, beforePrompt) &&
         ReadInts(this, capacityEdits_, dlgCapacity, beforePrompt);
}

void SettingsDialog::Step(UpDown* spin, std::int32_t& member,
                          std::int32_t& field, int max, int delta) {
  // A held arrow repeats from a timer, which the prompt's own loop would
  // go on running: the press ends before the prompt opens, so one press
  // gives one prompt and one step. The step then goes on with the members
  // as they stand.
  ReadEdits([spin] { spin->EndPress(); });
  if (delta == UpDown::kUpDelta)
    ++member;
  else if (delta == UpDown::kDownDelta)
    --member;
  // A step out of range is dropped silently; the edits keep their text.
  if (member < 0 || member > max) return;
  field = member;
  WriteEdits();
}

void SettingsDialog::StepThreadCount(StageId stage, int delta) {
  const int i = static_cast<int>(stage);
  Step(threadSpins_[i], dlgThreadCount[i], state_.stage(stage).threadCount,
       kMaxStageThreads, delta);
}

void SettingsDialog::StepCapacity(BufferId buffer, int delta) {
  const int i = static_cast<int>(buffer);
  Step(capacitySpins_[i], dlgCapacity[i], state_.buffer(buffer).capacity,
       kMaxBufferCapacity, delta);
}

void SettingsDialog::ApplyPause(StageId stage) {
  state_.stage(stage).speedMs = speedSliders_[static_cast<int>(stage)]->value();
}

bool SettingsDialog::ReadAllInRange() {
  struct Field {
    QLineEdit* edit;
    QString name;
    int max;
    std::int32_t* member;
  };
  std::array<Field, kStageCount + kBufferCount> fields;
  std::size_t n = 0;
  for (int i = 0; i < kStageCount; ++i)
    fields[n++] = {threadEdits_[i],
                   QCoreApplication::translate("Varnel", "%1线程数")
                       .arg(QString::fromUtf8(StageName(kAllStages[i]))),
                   kMaxStageThreads, &dlgThreadCount[i]};
  for (int i = 0; i < kBufferCount; ++i)
    fields[n++] = {capacityEdits_[i],
                   QCoreApplication::translate("Varnel", "%1容量")
                       .arg(QString::fromUtf8(BufferName(kAllBuffers[i]))),
                   kMaxBufferCapacity, &dlgCapacity[i]};

  std::array<std::int32_t, kStageCount + kBufferCount> values{};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::optional<std::int32_t> value = ReadInt(fields[i].edit->text());
    if (!value || *value < 0 || *value > fields[i].max) {
      ShowNotice(this, Translated(kOutOfRangeText)
                           .arg(fields[i].name)
                           .arg(0)
                           .arg(fields[i].max));
      fields[i].edit->setFocus(Qt::OtherFocusReason);
      fields[i].edit->selectAll();
      return false;
    }
    values[i] = *value;
  }
  for (std::size_t i = 0; i < fields.size(); ++i) *fields[i].member = values[i];
  return true;
}

void SettingsDialog::ApplyAndClose() {
  state_.startConfirmed = 1;
  // Every edit's value is applied, or none while one is out of range; the
  // dialog stays open for it.
  if (!ReadAllInRange()) return;
  for (int i = 0; i < kStageCount; ++i)
    state_.stages[i].threadCount = dlgThreadCount[i];
  for (int i = 0; i < kBufferCount; ++i)
    state_.buffers[i].capacity = dlgCapacity[i];
  QDialog::accept();
}

void SettingsDialog::Cancel() {
  state_.startConfirmed = 1;
  ReadEdits();  // prompts for a bad edit, then closes all the same
  QDialog::reject();
}

void SettingsDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (firstOpening_) {
    for (StageId stage : kAllStages) ApplyPause(stage);
    history_.opened = true;
  }
}

}  // namespace varnel::ui
