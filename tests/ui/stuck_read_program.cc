// The program as it ships, except that a Put worker's read of the input file
// never returns (as on a hung network share). It starts a run on the file
// named by its argument, waits until a worker is inside that read, prints
// "closing" and closes its window. The closing test times what follows.

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <atomic>
#include <cstdio>

#include "app/application.h"
#include "control_ids.h"
#include "line_reader.h"
#include "modal_script.h"
#include "run_dialog_templates.h"
#include "windows/main_window.h"

namespace {

using varnel::ui::testing::Click;
using varnel::ui::testing::Control;

std::atomic<bool> g_inRead{false};
int g_never[2] = {-1, -1};  // a pipe whose write end stays open

varnel::LineRead ReadThatNeverReturns(const std::string&, std::int64_t pos) {
  g_inRead = true;
#if defined(_WIN32)
  for (;;) Sleep(INFINITE);
#else
  char byte;
  while (::read(g_never[0], &byte, 1) != 0) {
  }
  return {std::string(), pos};
#endif
}

varnel::ui::MainWindow* MainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* window = qobject_cast<varnel::ui::MainWindow*>(w)) return window;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
#if defined(_WIN32)
  if (argc < 2) return 2;
#else
  if (argc < 2 || ::pipe(g_never) != 0) return 2;
#endif
  const QString input = QString::fromLocal8Bit(argv[1]);
  varnel::SetLineReaderForTesting(&ReadThatNeverReturns);
  varnel::ui::VarnelApplication::ConfigureBeforeConstruction();
  varnel::ui::VarnelApplication app(argc, argv);

  namespace ids = varnel::res::choose_ids;
  varnel::ui::testing::ModalScript start;
  start
      .OnDialog(QStringLiteral("选择方式"),
                [&](QWidget* w) {
                  Click(w, ids::kFromFile);
                  qobject_cast<QLineEdit*>(Control(w, ids::kFilePath))
                      ->setText(input);
                  Click(w, ids::kConfirm);
                })
      .OnDialog(QStringLiteral("参数设置"),
                [](QWidget* w) { Click(w, varnel::res::setting_ids::kOk); })
      .OnNotice(QStringLiteral("    let's go ！"));
  QTimer::singleShot(0, [&] {
    start.Start();
    Click(MainWindow(), varnel::kStartButton);
  });
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (!g_inRead) return;
    watch.stop();
    std::puts("closing");
    std::fflush(stdout);
    MainWindow()->close();
  });
  watch.start(10);
  app.ShowMainWindow();
  std::puts("every worker left");
  return 0;
}
