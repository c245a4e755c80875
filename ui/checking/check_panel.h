#pragma once

// "检查所有调度": the configuration and protocol about to run, checked for
// every schedule off the window thread, with its progress, a way to stop
// it, the verdict in words and, for a problem found, "重放这个调度", which
// sets up a run on the simulated clock that follows the schedule found.

#include <QGroupBox>

class QLabel;
class QProgressBar;
class QPushButton;

namespace varnel::ui {

class ScheduleCheck;
class SimulationControl;

class CheckPanel final : public QGroupBox {
  Q_OBJECT

 public:
  explicit CheckPanel(SimulationControl& simulation, QWidget* parent = nullptr);

  // What can be done now (nothing while a run is on).
  void Refresh();

  QPushButton* checkButton() const { return check_; }
  QPushButton* cancelButton() const { return cancel_; }
  QPushButton* replayButton() const { return replay_; }
  QLabel* verdictText() const { return verdict_; }
  ScheduleCheck& scheduleCheck() const { return *run_; }

  // Starts the check; the bound of the search, seconds.
  void StartCheck(double seconds = 10);
  void ReplayFound();

 protected:
  void changeEvent(QEvent* e) override;

 private:
  void ShowTexts();
  void ShowProgress();
  void ShowVerdict();

  SimulationControl& simulation_;
  ScheduleCheck* run_ = nullptr;
  QPushButton* check_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* replay_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QLabel* progress_ = nullptr;
  QLabel* verdict_ = nullptr;
};

}  // namespace varnel::ui
