/*
 * Builds the main window and its run session on a timed environment with scaled sleeps, and passes
 * each run command straight to the session. The free helpers prepare Qt, turn the event loop for a
 * while and test a snapshot for finished workers. A caller prepares Qt first, then builds the rig
 * and alternates commands with turns of the event loop.
 */
#include "window_rig.h"

#include <QEventLoop>
#include <QTimer>
#include <QtGlobal>

#include "app/run_session.h"
#include "scaled_sleep_clock.h"
#include "windows/main_window.h"

namespace varnel::bench {

namespace {

// Enough for a long run of 60 workers; later calls are counted, not timed.
constexpr std::size_t kMaxCallSamples = 1 << 21;

// The handler in place before DropHeadlessNotes, which hands on to it whatever it doesn't drop.
QtMessageHandler qtHandler = nullptr;

// Qt's notes about running headless say nothing about the figures.
void DropHeadlessNotes(QtMsgType type, const QMessageLogContext& context,
                       const QString& message) {
  if (type == QtWarningMsg &&
      (message.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR")) ||
       message.contains(QLatin1String("propagateSizeHints"))))
    return;
  qtHandler(type, context, message);
}

}  // namespace

WindowRig::WindowRig(const RunConfig& config, double sleepScale)
    : threads_(testing::MakeScaledThreadEnv(sleepScale)),
      env_(*threads_, kMaxCallSamples),
      dialogs_(state_, config) {
  window_ = std::make_unique<ui::MainWindow>();
  run_ = std::make_unique<ui::RunSession>(*window_, state_, env_, dialogs_);
  window_->show();
}

WindowRig::~WindowRig() {
  window_->done(0);  // stops every worker, as closing the window does
  // The session was built on the window, so it has to go first.
  run_.reset();
  window_.reset();
}

void WindowRig::Start() {
  run_->StartRun();
}
void WindowRig::Pause() {
  run_->PauseRun();
}
void WindowRig::Continue() {
  run_->ContinueRun();
}
void WindowRig::End() {
  run_->EndRun();
}
void WindowRig::Reset() {
  run_->ResetRun();
}

double MsSince(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now() - t)
      .count();
}

// An empty worker list counts as gone too.
bool EveryWorkerGone(const port::Snapshot& s) {
  for (const port::WorkerInfo& w : s.workers)
    if (w.block != port::Block::kExited) return false;
  return true;
}

void PumpEvents(double ms) {
  QEventLoop loop;
  // The cast drops fractions, so 250.9 waits 250 ms. The timer is set before exec(), which returns
  // only once something quits the loop.
  QTimer::singleShot(static_cast<int>(ms), Qt::PreciseTimer, &loop,
                     &QEventLoop::quit);
  loop.exec();
}

void PrepareQtEnvironment() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("QT_NO_GLIB", "1");
  qtHandler = qInstallMessageHandler(DropHeadlessNotes);
}

}  // namespace varnel::bench
