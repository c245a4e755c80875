/*
 * Builds a check request from the simulation's current state, hands it to a ScheduleCheck and
 * shows how that goes. The check's Progressed and Finished signals drive the labels, while Refresh
 * decides which buttons work from the check's running state, its verdict and the simulation's
 * readiness. ReplayFound turns the stored request and verdict into a script for the simulation.
 * The panel connects to no signal of the simulation, so whoever changes that state has to call
 * Refresh.
 */
#include "checking/check_panel.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "check/verdict_text.h"
#include "checking/schedule_check.h"
#include "settings/app_language.h"
#include "simulation/simulation_control.h"

namespace varnel::ui {

namespace {

// The request for the run about to start: its thread counts, capacities
// and protocol.
check::CheckRequest RequestFor(const PipelineState& s) {
  check::CheckRequest r;
  for (StageId id : kAllStages) {
    r.threads[static_cast<int>(id)] = s.stages[static_cast<int>(id)].threadCount;
  }
  for (BufferId b : kAllBuffers) {
    r.capacities[static_cast<int>(b)] = s.buffers[static_cast<int>(b)].capacity;
  }
  // A state without a protocol is checked with the standard one. The request therefore holds a
  // concrete protocol, which ShowVerdict and ReplayFound read back later.
  r.protocol = s.protocol ? *s.protocol : StandardProtocol();
  return r;
}

}  // namespace

CheckPanel::CheckPanel(SimulationControl& simulation, QWidget* parent)
    : QGroupBox(parent), simulation_(simulation) {
  run_ = new ScheduleCheck(this);
  check_ = new QPushButton(this);
  cancel_ = new QPushButton(this);
  replay_ = new QPushButton(this);
  bar_ = new QProgressBar(this);
  bar_->setRange(0, 0);  // how many states there are is not known ahead
  bar_->setTextVisible(false);
  progress_ = new QLabel(this);
  verdict_ = new QLabel(this);
  verdict_->setWordWrap(true);
  verdict_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* grid = new QGridLayout(this);
  grid->addWidget(check_, 0, 0);
  grid->addWidget(cancel_, 0, 1);
  grid->addWidget(replay_, 0, 2);
  grid->addWidget(bar_, 1, 0, 1, 3);
  grid->addWidget(progress_, 2, 0, 1, 3);
  grid->addWidget(verdict_, 3, 0, 1, 3);
  connect(check_, &QPushButton::clicked, this, [this] { StartCheck(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { run_->Cancel(); });
  connect(replay_, &QPushButton::clicked, this, &CheckPanel::ReplayFound);
  connect(run_, &ScheduleCheck::Progressed, this, &CheckPanel::ShowProgress);
  // ScheduleCheck stops its poll timer and stores the verdict before it emits this, so Refresh
  // already sees running() as false and can enable the replay button.
  connect(run_, &ScheduleCheck::Finished, this, [this] {
    ShowVerdict();
    Refresh();
  });
  ShowTexts();
  Refresh();
}

void CheckPanel::Refresh() {
  const bool running = run_->running();
  const bool betweenRuns = simulation_.CanChangeMode();
  check_->setEnabled(!running && betweenRuns);
  check_->setToolTip(betweenRuns ? QString()
                                 : tr("运行中不能检查：请先结束运行。"));
  cancel_->setEnabled(running);
  bar_->setVisible(running);
  // Replay needs a verdict that names a problem; before the first check ends the optional is
  // empty, and the test of v keeps it from being dereferenced.
  const auto& v = run_->verdict();
  replay_->setEnabled(!running && betweenRuns && v &&
                      v->problem.kind != check::ProblemKind::kNone);
}

void CheckPanel::StartCheck(double seconds) {
  // Start refuses while a check is running; returning here leaves the texts of that check
  // untouched.
  if (!run_->Start(RequestFor(simulation_.state()), seconds)) return;
  verdict_->clear();
  // The first Progressed comes only after a full poll interval, so the zero counts are shown at
  // once.
  ShowProgress();
  Refresh();
}

void CheckPanel::ShowProgress() {
  // A count of random schedules above zero selects the first wording; with 0 schedules and 1200
  // states the label reports the states.
  const check::SearchProgress p = run_->Progress();
  progress_->setText(
      p.schedules > 0
          ? tr("已随机尝试 %1 个调度，%2 秒")
                .arg(QString::fromStdString(check::GroupedNumber(p.schedules)))
                .arg(p.seconds, 0, 'f', 1)
          : tr("已检查 %1 个状态，%2 秒")
                .arg(QString::fromStdString(check::GroupedNumber(p.states)))
                .arg(p.seconds, 0, 'f', 1));
}

void CheckPanel::ShowVerdict() {
  const auto& v = run_->verdict();
  progress_->clear();
  // ShowTexts also comes here from the constructor, when no check has ended yet.
  if (!v) return;
  verdict_->setText(QString::fromStdString(
      check::VerdictText(*v, run_->request().protocol, CurrentLanguage())));
}

void CheckPanel::ReplayFound() {
  const auto& v = run_->verdict();
  if (!v || v->problem.kind == check::ProblemKind::kNone) return;
  const PipelineState& s = simulation_.state();
  replay::RunScript script;
  // Threads, capacities and protocol come from the checked request, not the current state, which
  // may have changed since; the schedule fits only the configuration it was found for.
  const check::CheckRequest& r = run_->request();
  script.config.threads = r.threads;
  script.config.capacities = r.capacities;
  for (int i = 0; i < kStageCount; ++i) {
    // The request carries no pauses, so these are taken from the state as it is now.
    script.config.pausesMs[i] = s.stages[i].speedMs;
  }
  script.config.input = InputMode::RandomChar;
  script.config.protocol = r.protocol;
  // The moves keep their order, since the order is the schedule.
  for (const check::ScheduleMove& m : v->schedule) {
    script.config.schedule.push_back({m.worker.stage, m.worker.slot});
  }
  if (auto failed = simulation_.LoadScript(std::move(script),
                                           tr("找到的调度"))) {
    // A value returned by LoadScript is its failure text, shown in place of the verdict.
    verdict_->setText(*failed);
  }
  Refresh();
}

void CheckPanel::ShowTexts() {
  setTitle(tr("检查所有调度"));
  check_->setText(tr("检查所有调度"));
  cancel_->setText(tr("停止检查"));
  replay_->setText(tr("重放这个调度"));
  ShowVerdict();
}

void CheckPanel::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LanguageChange) ShowTexts();
  QGroupBox::changeEvent(e);
}

}  // namespace varnel::ui
