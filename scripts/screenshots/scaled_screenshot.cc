// Renders the main window headless at a display scale to a PNG file, for
// the documentation:
//
//   varnel_scaled_screenshot PERCENT OUT.png
//
// PERCENT is one of the scales the window's menu offers (100 to 300); the
// window is shown as it opens at that scale.

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "app/application.h"
#include "builder/display_scale.h"
#include "screenshot_file.h"
#include "screenshot_window.h"

int main(int argc, char** argv) {
  varnel::ui::UseOffscreenUnlessChosen();
  varnel::ui::VarnelApplication::ConfigureBeforeConstruction();
  varnel::ui::VarnelApplication app(argc, argv);
  if (argc < 3 ||
      !varnel::ui::DisplayScale::Instance().SetPercent(std::atoi(argv[1]))) {
    std::fprintf(stderr, "usage: %s PERCENT OUT.png (PERCENT: 100 to 300)\n",
                 argv[0]);
    return 2;
  }
  varnel::ui::ScreenshotWindow w;
  QApplication::processEvents();
  return varnel::ui::SaveScreenshot(w.window, QString::fromLocal8Bit(argv[2]))
             ? 0
             : 1;
}
