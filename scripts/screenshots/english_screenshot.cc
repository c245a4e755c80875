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

#include "app/app_language.h"
#include "app/application.h"
#include "pipeline_state.h"
#include "port/sim_env.h"
#include "screenshot_file.h"
#include "stand_in_dialogs.h"
#include "windows/main_window.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
  varnel::PipelineState state;
  varnel::port::SimEnv env;
  varnel::ui::StandInDialogs dialogs(state);
  varnel::ui::MainWindow dlg(state, env, dialogs);
  dlg.show();
  constexpr int kSpeeds[] = {2000, 3000, 4000, 4000, 4000, 4000};
  for (int i = 0; i < varnel::kStageCount; ++i)
    state.stages[i].speedMs = kSpeeds[i];
  dlg.StartRun();
  env.RunFor(20'000);
  QApplication::processEvents();
  return varnel::ui::SaveScreenshot(dlg, QString::fromLocal8Bit(argv[1])) ? 0
                                                                          : 1;
}
