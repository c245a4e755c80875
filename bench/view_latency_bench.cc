// View-call latency with 60 workers: every label, list and bar change of a
// worker is carried out by the Qt window thread while the worker waits.
// Measured from the worker's call to its return, on the program's own main
// window, over at least ten thousand calls; and how long the window thread
// works at a stretch meanwhile.

#include <chrono>

#include "benchmarks.h"
#include "busy_meter.h"
#include "report.h"
#include "run_config.h"
#include "window_rig.h"

namespace varnel::bench {

void RunViewLatencyBench(const Options& o) {
  // A p99 needs many calls: the hold is scaled down (5 ms instead of
  // 500 ms) so 60 workers without pauses make thousands a second, each one
  // still carried out by the window thread while its worker waits.
  const std::size_t wanted = o.quick ? 2'000 : 10'000;
  const double limitSeconds = o.Seconds(60, 20);
  WindowRig rig(SaturatingConfig(), 0.01);
  PumpEvents(300);  // the window's first paint

  const auto startBegin = std::chrono::steady_clock::now();
  rig.Start();
  const double startMs = std::chrono::duration<double, std::milli>(
                             std::chrono::steady_clock::now() - startBegin)
                             .count();
  testing::BusyMeter meter;
  double seconds = 0;
  while (rig.env().CallCount() < wanted && seconds < limitSeconds) {
    PumpEvents(250);
    seconds += 0.25;
  }
  rig.End();

  const std::vector<double> us = rig.env().CallMicros();
  const std::string n = std::to_string(us.size()) + " calls in " +
                        Fixed(seconds, 1) + " s, 60 workers, hold 5 ms";
  PrintAtLeast("view calls measured", static_cast<double>(us.size()),
               static_cast<double>(wanted), "", 0);
  // A machine busy with other work gets the loaded goals.
  const double p99Goal = o.busyThreads > 0 ? 5 : 2;
  PrintAtMost("view call p50", Percentile(us, 50) / 1000, p99Goal, "ms", 3);
  PrintAtMost("view call p99", Percentile(us, 99) / 1000, p99Goal, "ms", 3);
  PrintInfo("view call p99.9", Fixed(Percentile(us, 99.9) / 1000, 3) + " ms",
            n);
  PrintInfo("view call max", Fixed(Percentile(us, 100) / 1000, 3) + " ms", n);
  PrintAtMost("window thread longest busy stretch", meter.LongestMs(), 16, "ms",
              2);
  PrintAtMost("window thread longest turn on its CPU clock",
              meter.LongestCpuMs(), 16, "ms", 2);
  PrintInfo("window thread busy p99",
            Fixed(Percentile(meter.stretchesMs(), 99), 3) + " ms",
            std::to_string(meter.stretchesMs().size()) +
                " stretches; Start creating 60 workers took " +
                Fixed(startMs, 1) + " ms");
}

}  // namespace varnel::bench
