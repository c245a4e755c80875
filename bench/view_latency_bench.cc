// View-call latency with 60 workers: every label, list and bar change of a
// worker is carried out by the Qt window thread while the worker waits.
// Measured from the worker's call to its return, on the program's own main
// window (offscreen), with the real 500 ms hold; and how long the window
// thread works at a stretch meanwhile.

#include <chrono>

#include "benchmarks.h"
#include "busy_meter.h"
#include "report.h"
#include "run_config.h"
#include "window_rig.h"

namespace varnel::bench {

void RunViewLatencyBench(const Options& o) {
  const double seconds = o.Seconds(30, 12);
  WindowRig rig(SaturatingConfig());
  PumpEvents(300);  // the window's first paint

  const auto startBegin = std::chrono::steady_clock::now();
  rig.Start();
  const double startMs = std::chrono::duration<double, std::milli>(
                             std::chrono::steady_clock::now() - startBegin)
                             .count();
  BusyMeter meter;
  PumpEvents(seconds * 1000);
  rig.End();

  const std::vector<double> us = rig.env().CallMicros();
  const std::string n = std::to_string(us.size()) + " calls in " +
                        Fixed(seconds, 0) + " s, 60 workers";
  PrintAtMost("view call p50", Percentile(us, 50) / 1000, 2, "ms", 3);
  PrintAtMost("view call p99", Percentile(us, 99) / 1000, 2, "ms", 3);
  PrintInfo("view call max", Fixed(Percentile(us, 100) / 1000, 3) + " ms", n);
  PrintAtMost("window thread longest busy stretch", meter.LongestMs(), 16, "ms",
              2);
  PrintInfo("window thread busy p99",
            Fixed(Percentile(meter.stretchesMs(), 99), 3) + " ms",
            std::to_string(meter.stretchesMs().size()) +
                " stretches; Start creating 60 workers took " +
                Fixed(startMs, 1) + " ms");
}

}  // namespace varnel::bench
