// The measuring child processes of the cost benchmark. Each shows the
// program's main window (offscreen) in a process of its own, so the kernel's
// figures for the process are the window's and the workers' alone, and
// prints its figures as "key=value" lines for the parent.

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "benchmarks.h"
#include "proc_stats.h"
#include "run_config.h"
#include "window_rig.h"

namespace varnel::bench {

namespace {

using Clock = std::chrono::steady_clock;

void Emit(const char* key, double value) {
  std::printf("%s=%.6f\n", key, value);
}

// CPU seconds per wall second while the event loop runs for `seconds`.
double CpuShare(double seconds) {
  const double cpu0 = ProcessCpuSeconds();
  const auto t0 = Clock::now();
  PumpEvents(seconds * 1000);
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  return (ProcessCpuSeconds() - cpu0) / wall;
}

// The window with the default configuration running.
int CpuUnderRun(const Options& o) {
  WindowRig rig(DefaultConfig());
  PumpEvents(300);
  rig.Start();
  PumpEvents(3000);  // every stage has begun its first transfer
  Emit("cpu_share", CpuShare(o.Seconds(30, 8)));
  rig.End();
  return 0;
}

// The window open, no run: memory and CPU at rest.
int AtRest(const Options& o) {
  WindowRig rig(DefaultConfig());
  PumpEvents(1000);
  Emit("cpu_share", CpuShare(o.Seconds(10, 3)));
  Emit("peak_kib", PeakResidentKiB());
  Emit("rss_kib", ResidentKiB());
  return 0;
}

// 60 workers for the length of the soak, with a fresh run (End, Reset,
// Start) every half minute so thread and object creation is soaked too.
// Resident memory is sampled every second.
int Soak(const Options& o) {
  // At least a few samples on either side of the halfway mark.
  const double seconds = std::max(o.quick ? 20 : o.soakMinutes * 60, 8.0);
  constexpr double kRunSeconds = 30;
  WindowRig rig(SaturatingConfig());
  PumpEvents(300);
  rig.Start();
  std::vector<double> samples;
  const auto t0 = Clock::now();
  auto runStart = t0;
  for (;;) {
    PumpEvents(1000);
    const auto now = Clock::now();
    samples.push_back(ResidentKiB());
    if (std::chrono::duration<double>(now - t0).count() >= seconds) break;
    if (std::chrono::duration<double>(now - runStart).count() >= kRunSeconds) {
      rig.End();
      rig.Reset();
      rig.Start();
      runStart = now;
    }
  }
  rig.End();
  // The first minute (a quarter of a shorter soak) settles the allocator;
  // then the highest sample of the last half against that of the half
  // before.
  const std::size_t skip =
      std::max<std::size_t>(std::min<std::size_t>(60, samples.size() / 4), 1);
  const std::size_t mid = skip + (samples.size() - skip) / 2;
  const double early =
      *std::max_element(samples.begin() + skip, samples.begin() + mid);
  const double late = *std::max_element(samples.begin() + mid, samples.end());
  Emit("peak_kib", PeakResidentKiB());
  Emit("early_kib", early);
  Emit("late_kib", late);
  Emit("seconds", seconds);
  return 0;
}

}  // namespace

int RunCostChild(const Options& o) {
  PrepareQtEnvironment();
  int argc = 1;
  char name[] = "varnel_bench";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  if (o.child == "cpu") return CpuUnderRun(o);
  if (o.child == "rest") return AtRest(o);
  if (o.child == "soak") return Soak(o);
  std::fprintf(stderr, "unknown child %s\n", o.child.c_str());
  return 2;
}

}  // namespace varnel::bench
