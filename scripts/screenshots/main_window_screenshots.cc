// Renders the main window headless to PNG files, for the documentation:
//
//   varnel_screenshot OUT.png [RUNNING.png]
//
// OUT.png shows the window as it opens; RUNNING.png (optional) shows it
// after 20 simulated seconds of a run with the default configuration and
// the pauses the settings dialog sets (2000, 3000, 4000 ms ...). The run
// uses the simulated clock, so the picture is the same on every machine.

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <cstdio>

#include "app/application.h"
#include "screenshot_file.h"
#include "screenshot_window.h"

int main(int argc, char** argv) {
  varnel::ui::UseOffscreenUnlessChosen();
  varnel::ui::VarnelApplication::ConfigureBeforeConstruction();
  varnel::ui::VarnelApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT.png [RUNNING.png]\n", argv[0]);
    return 2;
  }
  varnel::ui::ScreenshotWindow w;
  QApplication::processEvents();
  if (!varnel::ui::SaveScreenshot(w.window, QString::fromLocal8Bit(argv[1])))
    return 1;
  if (argc >= 3) {
    w.RunDefault(20'000);
    if (!varnel::ui::SaveScreenshot(w.window, QString::fromLocal8Bit(argv[2])))
      return 1;
  }
  return 0;
}
