/*
 * Offers the controls of a run: real threads or simulated clock, speed, stepping, jumps in time,
 * saving and loading. The widgets hold no state of the run: handlers pass each request to
 * simulation_, and Refresh reads the result back from it. Refresh runs on its Changed signal, on
 * the page's periodic refresh and after a language change. Texts that stay fixed go through Kept,
 * while those that follow the run are worded in Refresh.
 */
#include "inspector/pages/simulation_panel.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "builder/file_dialog_room.h"
#include "builder/message_box.h"
#include "builder/source_text.h"
#include "checking/check_panel.h"
#include "simulation/simulation_control.h"

namespace varnel::ui {

namespace {

constexpr double kSpeeds[] = {0.1, 0.25, 0.5, 1, 2, 5, 10, 25, 50, 100};

// Returns the widget it was given, so that making, wording and storing it fit in one expression.
template <typename W>
W* Kept(W* w, const char* source) {
  ShowText(*w, source);
  return w;
}

// A step's words wrap between names, never inside one: "Put #2" and
// "#5" keep their space unbreakable.
QString NamesKeptWhole(QString text) {
  // The lookahead requires a digit after "#" but leaves it out of the match, so the replacement
  // does not swallow it: in "Put #2" only the space changes.
  static const QRegularExpression kNumbered(QStringLiteral(" #(?=\\d)"));
  return text.replace(kNumbered, QStringLiteral("\u00a0#"));
}

QString FileDialogFilter() {
  return QCoreApplication::translate("Varnel",
                                     "运行文件 (*.varnel-run.json)");
}

}  // namespace

SimulationPanel::SimulationPanel(SimulationControl& simulation, QWidget* parent)
    : InspectorPage(parent), simulation_(simulation) {
  // Texts that do not change with the run are kept for a change of
  // language (builder/source_text.h); Refresh words the others.
  auto* modeBox =
      Kept(new QGroupBox(this), QT_TRANSLATE_NOOP("Varnel", "下一次运行"));
  real_ =
      Kept(new QRadioButton(modeBox), QT_TRANSLATE_NOOP("Varnel", "真实线程"));
  simulated_ =
      Kept(new QRadioButton(modeBox), QT_TRANSLATE_NOOP("Varnel", "模拟时钟"));
  auto* modes = new QButtonGroup(this);
  modes->addButton(real_);
  modes->addButton(simulated_);
  auto* modeRow = new QHBoxLayout(modeBox);
  modeRow->addWidget(real_);
  modeRow->addWidget(simulated_);
  modeRow->addStretch(1);

  auto* clockBox =
      Kept(new QGroupBox(this), QT_TRANSLATE_NOOP("Varnel", "模拟时钟"));
  speed_ = new QComboBox(clockBox);
  for (double s : kSpeeds) speed_->addItem(QStringLiteral("%1×").arg(s), s);
  // Index 3 of kSpeeds is 1×. The signal is connected further down, so this choice does not call
  // SetSpeed.
  speed_->setCurrentIndex(3);
  clock_ = new QPushButton(clockBox);
  step_ = Kept(new QPushButton(clockBox), QT_TRANSLATE_NOOP("Varnel", "单步"));
  target_ = new QDoubleSpinBox(clockBox);
  // Seconds, from 0 to one day (86400), in tenths; the start value of 600 is ten minutes.
  target_->setRange(0, 24 * 3600);
  target_->setDecimals(1);
  target_->setSuffix(tr(" 秒"));
  target_->setValue(600);
  fastForward_ =
      Kept(new QPushButton(clockBox), QT_TRANSLATE_NOOP("Varnel", "快进到…"));
  replay_ =
      Kept(new QPushButton(clockBox), QT_TRANSLATE_NOOP("Varnel", "重放到…"));
  save_ =
      Kept(new QPushButton(clockBox), QT_TRANSLATE_NOOP("Varnel", "保存运行…"));
  load_ =
      Kept(new QPushButton(clockBox), QT_TRANSLATE_NOOP("Varnel", "载入运行…"));
  clockText_ = new QLabel(clockBox);
  stepText_ = new QLabel(clockBox);
  stepText_->setWordWrap(true);
  stepText_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* grid = new QGridLayout(clockBox);
  grid->addWidget(
      Kept(new QLabel(clockBox), QT_TRANSLATE_NOOP("Varnel", "速度：")), 0, 0);
  grid->addWidget(speed_, 0, 1);
  grid->addWidget(clock_, 0, 2);
  grid->addWidget(step_, 0, 3);
  grid->addWidget(
      Kept(new QLabel(clockBox), QT_TRANSLATE_NOOP("Varnel", "时间：")), 1, 0);
  grid->addWidget(target_, 1, 1);
  grid->addWidget(fastForward_, 1, 2);
  grid->addWidget(replay_, 1, 3);
  grid->addWidget(save_, 2, 2);
  grid->addWidget(load_, 2, 3);
  grid->addWidget(clockText_, 3, 0, 1, 4);
  grid->addWidget(stepText_, 4, 0, 1, 4);
  grid->setColumnStretch(4, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(modeBox);
  layout->addWidget(clockBox);
  // Must exist before the first Refresh below, which calls it without a null check.
  check_ = new CheckPanel(simulation_, this);
  layout->addWidget(check_);
  layout->addStretch(1);

  // `clicked` comes from the user only, whereas setChecked in Refresh emits `toggled`; listening
  // to that would call SetMode from every redraw that moves the mark. The Refresh afterwards shows
  // whichever mode simulation_ then reports.
  connect(real_, &QRadioButton::clicked, this, [this] {
    simulation_.SetMode(SimulationControl::Mode::kRealThreads);
    Refresh();
  });
  connect(simulated_, &QRadioButton::clicked, this, [this] {
    simulation_.SetMode(SimulationControl::Mode::kSimulatedClock);
    Refresh();
  });
  connect(speed_, &QComboBox::currentIndexChanged, this, [this](int i) {
    // The factor comes from the item's data, not from its label with the "×".
    simulation_.SetSpeed(speed_->itemData(i).toDouble());
  });
  connect(clock_, &QPushButton::clicked, this,
          [this] { simulation_.SetClockRunning(!simulation_.clockRunning()); });
  connect(step_, &QPushButton::clicked, this, [this] { simulation_.Step(); });
  connect(fastForward_, &QPushButton::clicked, this, [this] {
    // The box holds seconds and the simulation takes whole milliseconds: 12.5 becomes 12500. The
    // replay below converts the same way.
    simulation_.FastForwardTo(
        static_cast<std::int64_t>(target_->value() * 1000.0));
  });
  connect(replay_, &QPushButton::clicked, this, [this] {
    simulation_.ReplayTo(static_cast<std::int64_t>(target_->value() * 1000.0));
  });
  connect(save_, &QPushButton::clicked, this, &SimulationPanel::SaveRun);
  connect(load_, &QPushButton::clicked, this, &SimulationPanel::LoadRun);
  // Refresh has two overloads, and qOverload<>() picks the one without arguments.
  connect(&simulation_, &SimulationControl::Changed, this,
          qOverload<>(&SimulationPanel::Refresh));
  Refresh();
}

void SimulationPanel::changeEvent(QEvent* e) {
  if (e->type() == QEvent::LanguageChange) {
    // Kept texts are renewed first. The suffix is not one of them and is set by hand, and Refresh
    // then rewords the labels and tool tips that depend on the run.
    RetranslateTexts(*this);
    target_->setSuffix(tr(" 秒"));
    Refresh();
  }
  InspectorPage::changeEvent(e);
}

// The page's arguments go unused, since what this panel shows comes from simulation_.
void SimulationPanel::Refresh(const port::Snapshot&,
                              const inspect::RunHistory&) {
  Refresh();
}

void SimulationPanel::Refresh() {
  check_->Refresh();
  const bool simulated =
      simulation_.mode() == SimulationControl::Mode::kSimulatedClock;
  const bool free = simulation_.CanChangeMode();
  // The two buttons share an exclusive group, so checking one unchecks the other; setting false on
  // the checked one has no effect by itself.
  real_->setChecked(!simulated);
  simulated_->setChecked(simulated);
  // While the mode is locked, only the button of the current mode stays enabled: in a simulated
  // run, `real_` is greyed and `simulated_` is not.
  real_->setEnabled(free || !simulated);
  simulated_->setEnabled(free || simulated);
  real_->setToolTip(free ? QString() : tr("运行结束后才能更换运行方式"));
  simulated_->setToolTip(real_->toolTip());

  clock_->setText(simulation_.clockRunning() ? tr("暂停时钟") : tr("继续时钟"));
  // The casts give the list a single element type, which the loop needs to deduce it.
  for (QWidget* w :
       {static_cast<QWidget*>(speed_), static_cast<QWidget*>(clock_),
        static_cast<QWidget*>(target_), static_cast<QWidget*>(fastForward_)})
    w->setEnabled(simulated);
  // A single step needs a stopped clock. Replay needs both the simulated mode and a script, while
  // saving needs just the script, so it stays available in either mode.
  step_->setEnabled(simulated && !simulation_.clockRunning());
  replay_->setEnabled(simulated && simulation_.hasScript());
  save_->setEnabled(simulation_.hasScript());
  load_->setEnabled(simulation_.CanLoad());
  load_->setToolTip(simulation_.CanLoad()
                        ? QString()
                        : SimulationControl::LoadRefusedReason());
  // Milliseconds are shown as seconds with three decimals: 12345 reads 12.345. The third
  // placeholder becomes empty unless a fast-forward is under way.
  clockText_->setText(
      simulated ? tr("模拟时钟：%1 秒，第 %2 步%3")
                      .arg(static_cast<double>(simulation_.NowMs()) / 1000.0, 0,
                           'f', 3)
                      .arg(simulation_.Steps())
                      .arg(simulation_.fastForwarding() ? tr("（快进中）")
                                                        : QString())
                : tr("运行在真实线程上。"));
  // The clock's last word: a step, a fast-forward, a replay, a saved run.
  stepText_->setText(simulated || !simulation_.status().isEmpty()
                         ? NamesKeptWhole(simulation_.status())
                         : QString());
}

// Cancelling leaves without touching the simulation. Save returns something only on failure, and
// that text is shown to the user.
void SimulationPanel::SaveRun() {
  QFileDialog dialog(this, tr("保存运行"));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilter(FileDialogFilter());
  dialog.setDefaultSuffix(QStringLiteral("json"));
  // The suggested name ends as the name filter expects.
  dialog.selectFile(QStringLiteral("run.varnel-run.json"));
  GiveRoomForPaths(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  if (const auto failure = simulation_.Save(dialog.selectedFiles().first()))
    ShowNotice(this, *failure);
}

void SimulationPanel::LoadRun() {
  QFileDialog dialog(this, tr("载入运行"));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  // Limits the choice to one file that exists, so the first selected file is the whole selection.
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilter(FileDialogFilter());
  GiveRoomForPaths(dialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return;
  if (const auto failure = simulation_.Load(dialog.selectedFiles().first()))
    ShowNotice(this, *failure);
  // Reached after a failed load too, once the notice is closed, so the controls match the
  // simulation's state in both cases.
  Refresh();
}

}  // namespace varnel::ui
