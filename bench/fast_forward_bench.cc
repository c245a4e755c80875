// Fast-forward on the simulated clock inside the program: ten simulated
// minutes run through the main window (shown, its lists and labels
// written as on real threads) by the window thread's timer, whose ticks
// each end after their budget. The wall time it takes, for the default
// configuration and for 60 workers without pauses.

#include <QApplication>
#include <chrono>
#include <cstdio>

#include "app/run_session.h"
#include "benchmarks.h"
#include "report.h"
#include "run_config.h"
#include "simulation/simulation_control.h"
#include "window_rig.h"
#include "windows/main_window.h"

namespace varnel::bench {

namespace {

constexpr std::int64_t kTenMinutesMs = 10 * 60 * 1000;

// Wall seconds to reach ten simulated minutes.
double FastForwardSeconds(const RunConfig& config, std::int64_t* reachedMs) {
  WindowRig rig(config);
  ui::SimulationControl& sim = rig.run().simulation();
  sim.SetMode(ui::SimulationControl::Mode::kSimulatedClock);
  PumpEvents(300);  // the first paint
  rig.Start();
  const auto begin = std::chrono::steady_clock::now();
  sim.FastForwardTo(kTenMinutesMs);
  while (sim.fastForwarding())
    QApplication::processEvents(QEventLoop::WaitForMoreEvents);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin)
          .count();
  *reachedMs = sim.NowMs();
  std::printf("  %llu scheduling steps\n",
              static_cast<unsigned long long>(sim.Steps()));
  rig.End();
  return seconds;
}

}  // namespace

void RunFastForwardBench(const Options&) {
  std::int64_t reached = 0;
  const double normal = FastForwardSeconds(DefaultConfig(), &reached);
  PrintAtMost("fast-forward 10 simulated minutes, default configuration",
              normal, 1.0, "s", 3);
  PrintInfo(
      "  speed",
      Fixed(static_cast<double>(reached) / 1000.0 / normal, 0) + "x real time",
      "reached " + std::to_string(reached) + " ms");
  const double busy = FastForwardSeconds(SaturatingConfig(), &reached);
  PrintAtMost("fast-forward 10 simulated minutes, 60 workers, pauses 0", busy,
              5.0, "s", 3);
  PrintInfo(
      "  speed",
      Fixed(static_cast<double>(reached) / 1000.0 / busy, 0) + "x real time",
      "reached " + std::to_string(reached) + " ms");
}

}  // namespace varnel::bench
