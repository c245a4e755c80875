// Renders the inspector headless to PNG files, for the documentation:
//
//   varnel_inspector_screenshot THREADS.png TIMELINE.png STALLED.png
//                               SIMULATED.png
//
// THREADS.png and TIMELINE.png show a run with the default configuration
// and the pauses the settings dialog sets, 30 simulated seconds in;
// STALLED.png shows the threads of a run without Get threads once it has
// stalled; SIMULATED.png the page "运行方式" of a run on the program's
// simulated clock, stopped after a few single steps. The runs use the
// simulated clock, so the pictures are the same on every machine.

#include <QApplication>
#include <QPixmap>
#include <QTabWidget>
#include <cstdio>

#include <QLabel>
#include "app/application.h"
#include "inspector/inspector_window.h"
#include "inspector/run_recorder.h"
#include "inspector/pages/simulation_panel.h"
#include "pipeline_state.h"
#include "port/sim_env.h"
#include "screenshot_file.h"
#include "simulation/simulation_control.h"
#include "stand_in_dialogs.h"
#include "app/run_session.h"
#include "windows/main_window.h"

namespace {

constexpr int kSpeeds[] = {2000, 3000, 4000, 4000, 4000, 4000};

// Runs `ms` of simulated time with the inspector refreshed as its timer
// would, ten times a second.
void Run(varnel::port::SimEnv& env, varnel::ui::RunSession& run, int ms) {
  for (int t = 0; t < ms; t += varnel::ui::RunRecorder::kIntervalMs) {
    env.RunFor(varnel::ui::RunRecorder::kIntervalMs);
    run.recorder().Refresh();
  }
  QApplication::processEvents();
}

bool Shoot(varnel::ui::InspectorWindow& inspector, int tab, const char* path) {
  inspector.tabs()->setCurrentIndex(tab);
  inspector.Refresh();
  QApplication::processEvents();
  return varnel::ui::SaveScreenshot(inspector, QString::fromLocal8Bit(path));
}

}  // namespace

// A main window on its own pipeline and simulated clock, with the pauses
// the settings dialog sets, shown.
struct Scene {
  varnel::PipelineState state;
  varnel::port::SimEnv env;
  varnel::ui::StandInDialogs dialogs{state};
  varnel::ui::MainWindow dlg;
  varnel::ui::RunSession run{dlg, state, env, dialogs};

  Scene() {
    dlg.show();
    for (int i = 0; i < varnel::kStageCount; ++i)
      state.stages[i].speedMs = kSpeeds[i];
  }
  ~Scene() { run.EndRun(); }
};

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  varnel::ui::VarnelApplication::ConfigureBeforeConstruction();
  varnel::ui::VarnelApplication app(argc, argv);
  if (argc < 5) {
    std::fprintf(stderr,
                 "usage: %s THREADS.png TIMELINE.png STALLED.png "
                 "SIMULATED.png\n",
                 argv[0]);
    return 2;
  }
  {
    Scene scene;
    scene.run.StartRun();
    scene.run.OpenInspector();
    Run(scene.env, scene.run, 30'000);
    if (!Shoot(*scene.run.inspector(), 0, argv[1])) return 1;
    if (!Shoot(*scene.run.inspector(), 2, argv[2])) return 1;
  }
  {
    Scene scene;
    scene.state.stage(varnel::StageId::Get).threadCount = 0;
    scene.run.StartRun();
    scene.run.OpenInspector();
    Run(scene.env, scene.run, 120'000);
    if (!Shoot(*scene.run.inspector(), 0, argv[3])) return 1;
  }
  {
    Scene scene;
    varnel::ui::SimulationControl& sim = scene.run.simulation();
    sim.SetMode(varnel::ui::SimulationControl::Mode::kSimulatedClock);
    scene.run.StartRun();
    scene.run.OpenInspector();
    sim.FastForwardTo(12'000);
    while (sim.fastForwarding()) sim.Tick();
    QString said;
    for (int i = 0; i < 3; ++i) said = sim.Step();
    varnel::ui::InspectorWindow& inspector = *scene.run.inspector();
    inspector.tabs()->setCurrentIndex(5);
    inspector.simulationPanel()->Refresh();
    inspector.simulationPanel()->stepText()->setText(said);
    QApplication::processEvents();
    if (!varnel::ui::SaveScreenshot(inspector, QString::fromLocal8Bit(argv[4])))
      return 1;
  }
  return 0;
}
