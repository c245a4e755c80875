// Renders the main window in English headless to a PNG file, for the
// documentation:
//
//   varnel_english_screenshot OUT.png
//
// The window 20 simulated seconds into a run with the pauses the settings
// dialog sets, English chosen as from the window's menu. The run uses the
// simulated clock, so the picture is the same on every machine.

#include <QApplication>
#include <cstdio>

#include "app/application.h"
#include "screenshot_file.h"
#include "screenshot_window.h"
#include "settings/app_language.h"

int main(int argc, char** argv) {
  varnel::ui::UseOffscreenUnlessChosen();
  varnel::ui::VarnelApplication::ConfigureBeforeConstruction();
  varnel::ui::VarnelApplication app(argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUT.png\n", argv[0]);
    return 2;
  }
  // Not stored: the user's own choice of language stays as it is.
  if (!varnel::ui::SetLanguage(varnel::Language::kEnglish)) {
    std::fprintf(stderr, "the English catalog could not be loaded\n");
    return 1;
  }
  varnel::ui::ScreenshotWindow w;
  w.RunDefault(20'000);
  return varnel::ui::SaveScreenshot(w.window, QString::fromLocal8Bit(argv[1]))
             ? 0
             : 1;
}
