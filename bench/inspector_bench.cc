// The inspector open beside the main window while 60 workers run without
// pauses: the window thread's longest stretch of work, how often the
// inspector redraws, and the pipeline's throughput and view-call p99
// against the same run with the inspector closed; the memory its history
// holds against the bound of the history.

#include <QTabWidget>
#include <QTimer>
#include <chrono>

#include "benchmarks.h"
#include "busy_meter.h"
#include "inspector/inspector_window.h"
#include "inspector/run_recorder.h"
#include "report.h"
#include "run_config.h"
#include "window_rig.h"
#include "app/run_session.h"
#include "windows/main_window.h"

namespace varnel::bench {

namespace {

struct Phase {
  double itemsPerSecond = 0;
  double viewCallP99Ms = 0;
  double longestMs = 0;
  double longestCpuMs = 0;
  double refreshesPerSecond = 0;
  double historyMiB = 0;
};

Phase RunPhase(bool inspectorOpen, double seconds) {
  WindowRig rig(SaturatingConfig());
  ui::InspectorWindow* inspector = nullptr;
  QTimer cycleTabs;
  if (inspectorOpen) {
    rig.run().OpenInspector();
    inspector = rig.run().inspector();
    // Every page in turn, as a curious user clicks through them.
    QObject::connect(&cycleTabs, &QTimer::timeout, [inspector] {
      QTabWidget* tabs = inspector->tabs();
      tabs->setCurrentIndex((tabs->currentIndex() + 1) % tabs->count());
    });
    cycleTabs.start(1000);
  }
  PumpEvents(300);  // the first paint
  rig.Start();
  PumpEvents(1000);  // every worker under way
  testing::BusyMeter meter;
  const long long before = CompletedTransfers(rig.state());
  const int refreshesBefore = inspector ? inspector->refreshes() : 0;
  const auto begin = std::chrono::steady_clock::now();
  PumpEvents(seconds * 1000);
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - begin)
          .count();
  Phase p;
  p.itemsPerSecond =
      static_cast<double>(CompletedTransfers(rig.state()) - before) / elapsed;
  p.viewCallP99Ms = Percentile(rig.env().CallMicros(), 99) / 1000;
  p.longestMs = meter.LongestMs();
  p.longestCpuMs = meter.LongestCpuMs();
  if (inspector)
    p.refreshesPerSecond = (inspector->refreshes() - refreshesBefore) / elapsed;
  p.historyMiB = static_cast<double>(
                     rig.run().recorder().history().ApproximateBytes()) /
                 (1024.0 * 1024.0);
  cycleTabs.stop();
  rig.End();
  return p;
}

}  // namespace

void RunInspectorBench(const Options& o) {
  const double seconds = o.Seconds(30, 10);
  const Phase closed = RunPhase(false, seconds);
  const Phase open = RunPhase(true, seconds);
  const std::string basis = Fixed(seconds, 0) + " s each, 60 workers, pauses 0";
  PrintInfo("inspector closed: transfers/s, view call p99",
            Fixed(closed.itemsPerSecond, 2) + ", " +
                Fixed(closed.viewCallP99Ms, 3) + " ms",
            basis);
  PrintAtLeast("inspector open: throughput ratio to closed",
               open.itemsPerSecond / closed.itemsPerSecond, 0.9, "", 3);
  PrintAtMost("inspector open: view call p99 ratio to closed",
              open.viewCallP99Ms / closed.viewCallP99Ms, 1.1, "", 3);
  PrintAtMost("inspector open: window thread longest busy stretch",
              open.longestMs, 16, "ms", 2);
  PrintAtMost("inspector open: window thread longest turn on its CPU clock",
              open.longestCpuMs, 16, "ms", 2);
  PrintAtLeast("inspector refreshes per second", open.refreshesPerSecond, 10,
               "/s", 1);
  // Ten minutes at this rate against what the history may hold at most.
  const double tenMinutesMiB = open.historyMiB * 600.0 / (seconds + 1.3);
  const double boundMiB =
      static_cast<double>(inspect::HistoryLimits().BoundBytes()) /
      (1024.0 * 1024.0);
  PrintAtMost("inspector history after 10 minutes (extrapolated)",
              tenMinutesMiB, boundMiB * 1.1, "MiB", 1);
}

}  // namespace varnel::bench
