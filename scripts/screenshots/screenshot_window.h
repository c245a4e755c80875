#pragma once

// The main window as the screenshot programs show it: on the simulated
// clock, so every picture is the same on every machine, with stand-in
// dialogs that need no user. RunDefault runs the default configuration
// with the pauses the settings dialog sets (2000, 3000, 4000 ms ...).

#include <QApplication>
#include <cstdint>

#include "pipeline_state.h"
#include "port/sim_env.h"
#include "stand_in_dialogs.h"
#include "app/run_session.h"
#include "windows/main_window.h"

namespace varnel::ui {

struct ScreenshotWindow {
  PipelineState state;
  port::SimEnv env;
  StandInDialogs dialogs{state};
  MainWindow window;
  RunSession run{window, state, env, dialogs};

  ScreenshotWindow() { window.show(); }

  void RunDefault(std::int64_t ms) {
    constexpr int kSpeeds[] = {2000, 3000, 4000, 4000, 4000, 4000};
    for (int i = 0; i < kStageCount; ++i) state.stages[i].speedMs = kSpeeds[i];
    run.StartRun();
    env.RunFor(ms);
    QApplication::processEvents();
  }
};

// Qt's platform for a picture without a display, unless one is chosen.
inline void UseOffscreenUnlessChosen() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

}  // namespace varnel::ui
