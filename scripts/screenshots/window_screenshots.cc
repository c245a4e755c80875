// Photographs the main window and every dialog and message box as a user
// sees them on a real X server, frame and caption included (the window
// manager draws those), for the documentation:
//
//   varnel_window_screenshots OUT_DIR
//
// writes OUT_DIR/main-window.png, about-box.png, input-source.png,
// settings.png, results.png, notice-no-mode.png, notice-lets-go.png,
// notice-not-an-integer.png and question-save.png. The run behind the
// results dialog uses the simulated clock, so its figures are the same on
// every machine. Run under X (xcb) with a window manager; without one the
// pictures lack the frame.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <cstdio>
#include <functional>

#include "app/application.h"
#include "builder/message_box.h"
#include "builder/up_down.h"
#include "run_dialog_templates.h"
#include "screenshot_window.h"
#include "windows/about_box.h"
#include "windows/input_source_dialog.h"
#include "windows/main_window.h"
#include "windows/results_dialog.h"
#include "windows/settings_dialog.h"

namespace varnel::ui {
namespace {

QString outDir;
int failures = 0;

// Lets the window manager map and frame `w` and the window paint: a
// picture taken before shows an empty rectangle. At most two seconds.
void Settle(QWidget& w) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < 2000 &&
         (!w.isVisible() || w.frameGeometry() == w.geometry() ||
          t.elapsed() < 400))
    QApplication::processEvents(QEventLoop::AllEvents, 50);
}

// The screen's pixels under the window's frame, as the user sees them.
void Photograph(QWidget& w, const QString& name) {
  Settle(w);
  const QRect f = w.frameGeometry();
  const QPixmap pm =
      w.screen()->grabWindow(0, f.x(), f.y(), f.width(), f.height());
  const QString path = QDir(outDir).filePath(name);
  if (pm.isNull() || !pm.save(path, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    ++failures;
    return;
  }
  std::printf("%s: %dx%d\n", qPrintable(path), pm.width(), pm.height());
}

// Photographs the modal box that `open` shows, then closes it, so `open`
// returns.
void PhotographModal(const QString& name, const std::function<void()>& open) {
  QWidget* const before = QApplication::activeModalWidget();
  QTimer poll;
  poll.setInterval(50);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* box = QApplication::activeModalWidget();
    if (box == nullptr || box == before) return;
    poll.stop();
    Photograph(*box, name);
    if (auto* d = qobject_cast<QDialog*>(box)) d->reject();
  });
  poll.start();
  open();
}

int Run() {
  ScreenshotWindow shown;
  MainWindow& window = shown.window;
  PipelineState& state = shown.state;
  window.move(40, 40);
  Photograph(window, QStringLiteral("main-window.png"));

  {
    AboutBox about(&window);
    about.show();
    Photograph(about, QStringLiteral("about-box.png"));
  }

  SettingHistory history;
  {
    InputSourceDialog source(state, history, &window);
    source.show();
    Photograph(source, QStringLiteral("input-source.png"));
    PhotographModal(QStringLiteral("notice-no-mode.png"),
                    [&] { ShowNotice(&source, kNoModeText); });
    PhotographModal(QStringLiteral("notice-lets-go.png"),
                    [&] { ShowNotice(&source, kLetsGoText); });
  }
  {
    SettingsDialog settings(state, history, &window);
    settings.show();
    Photograph(settings, QStringLiteral("settings.png"));
    // A letter in Put's thread count and a press of its arrow: the prompt.
    settings
        .findChild<QLineEdit*>(
            QStringLiteral("idc_%1").arg(res::setting_ids::kThreadEdits[0]))
        ->setText(QStringLiteral("x"));
    auto* spin = settings.findChild<UpDown*>(
        QStringLiteral("idc_%1").arg(res::setting_ids::kThreadSpins[0]));
    PhotographModal(QStringLiteral("notice-not-an-integer.png"),
                    [&] { spin->upButton()->click(); });
    settings.reject();
  }

  // Twenty simulated seconds of a default run, ended: the results.
  shown.RunDefault(20'000);
  shown.run.EndRun();
  shown.env.Settle();
  {
    ResultsDialog results(state, &window);
    results.show();
    Photograph(results, QStringLiteral("results.png"));
    PhotographModal(QStringLiteral("question-save.png"),
                    [&] { AskYesNo(&results, kSaveQuestionText); });
  }
  return failures == 0 ? 0 : 1;
}

}  // namespace
}  // namespace varnel::ui

int main(int argc, char** argv) {
  varnel::ui::VarnelApplication::ConfigureBeforeConstruction();
  varnel::ui::VarnelApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
    return 2;
  }
  varnel::ui::outDir = QString::fromLocal8Bit(argv[1]);
  QDir().mkpath(varnel::ui::outDir);
  return varnel::ui::Run();
}
