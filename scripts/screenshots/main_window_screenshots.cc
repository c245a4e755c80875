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
    std::fprintf(stderr, "usage: %s OUT.png [RUNNING.png]\n", argv[0]);
    return 2;
  }
  varnel::PipelineState state;
  varnel::port::SimEnv env;
  varnel::ui::StandInDialogs dialogs(state);
  varnel::ui::MainWindow dlg(state, env, dialogs);
  dlg.show();
  QApplication::processEvents();
  if (!varnel::ui::SaveScreenshot(dlg, QString::fromLocal8Bit(argv[1])))
    return 1;

  if (argc >= 3) {
    constexpr int kSpeeds[] = {2000, 3000, 4000, 4000, 4000, 4000};
    for (int i = 0; i < varnel::kStageCount; ++i)
      state.stages[i].speedMs = kSpeeds[i];
    dlg.StartRun();
    env.RunFor(20'000);
    QApplication::processEvents();
    if (!varnel::ui::SaveScreenshot(dlg, QString::fromLocal8Bit(argv[2])))
      return 1;
  }
  return 0;
}
