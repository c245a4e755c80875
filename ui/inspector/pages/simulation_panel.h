#pragma once

// The inspector's page "运行方式": real threads or the simulated clock for
// the next run, and on the simulated clock its speed, stopping and
// stepping it, fast-forwarding, playing the run again, and run files.

#include "inspector/pages/inspector_page.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace varnel::ui {

class CheckPanel;
class SimulationControl;

class SimulationPanel final : public InspectorPage {
  Q_OBJECT

 public:
  explicit SimulationPanel(SimulationControl& simulation,
                           QWidget* parent = nullptr);

  // Shows the mode, the clock and what can be done now.
  void Refresh();
  void Refresh(const port::Snapshot& snapshot,
               const inspect::RunHistory& history) override;

  QRadioButton* realButton() const { return real_; }
  QRadioButton* simulatedButton() const { return simulated_; }
  QComboBox* speedBox() const { return speed_; }
  QPushButton* clockButton() const { return clock_; }
  QPushButton* stepButton() const { return step_; }
  QPushButton* fastForwardButton() const { return fastForward_; }
  QPushButton* replayButton() const { return replay_; }
  QPushButton* loadButton() const { return load_; }
  QDoubleSpinBox* targetSeconds() const { return target_; }
  QLabel* stepText() const { return stepText_; }
  QLabel* clockText() const { return clockText_; }
  CheckPanel* checkPanel() const { return check_; }

  void SaveRun();
  void LoadRun();

 protected:
  // A change of language shows every text anew.
  void changeEvent(QEvent* e) override;

 private:
  SimulationControl& simulation_;
  QRadioButton* real_ = nullptr;
  QRadioButton* simulated_ = nullptr;
  QComboBox* speed_ = nullptr;
  QPushButton* clock_ = nullptr;
  QPushButton* step_ = nullptr;
  QDoubleSpinBox* target_ = nullptr;
  QPushButton* fastForward_ = nullptr;
  QPushButton* replay_ = nullptr;
  QPushButton* save_ = nullptr;
  QPushButton* load_ = nullptr;
  QLabel* clockText_ = nullptr;
  QLabel* stepText_ = nullptr;
  CheckPanel* check_ = nullptr;
};

}  // namespace varnel::ui
