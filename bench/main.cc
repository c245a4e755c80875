// varnel_bench: measures the program against its performance goals and
// prints one line per figure, "name: value (goal)". Exits with 1 when a goal
// is missed.

#include <QApplication>
#include <cstdio>
#include <exception>
#include <memory>

#include "background_load.h"
#include "bench_options.h"
#include "benchmarks.h"
#include "paint/fast_paint_style.h"
#include "report.h"
#include "window_rig.h"

int main(int argc, char** argv) {
  using namespace varnel::bench;
  Options o;
  try {
    o = ParseOptions(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n%s", e.what(), kUsage);
    return 2;
  }
  if (o.help) {
    std::printf("%s", kUsage);
    return 0;
  }
  if (o.child == "actions") return RunActionsChild(o);
  if (!o.child.empty()) return RunCostChild(o);

  std::printf("varnel_bench%s\n", o.quick ? " --quick" : "");
  WarnIfLoaded();
  // The machine busy with other work, for every benchmark; the actions
  // benchmark's process makes its own.
  auto load = std::make_unique<BackgroundLoad>(o.busyThreads);
  if (o.busyThreads > 0)
    std::printf("%d busy background threads during the benchmarks\n",
                o.busyThreads);
  if (o.Selected("throughput")) RunThroughputBench(o);
  if (o.Selected("overhead")) RunOverheadBench(o);
  if (o.Selected("check")) RunCheckBench(o);
  if (o.Selected("view") || o.Selected("command") || o.Selected("inspector") ||
      o.Selected("fastforward") || o.Selected("longitem")) {
    // The window benchmarks run on this thread as the window thread.
    PrepareQtEnvironment();
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    varnel::ui::InstallFastPaintStyle();  // the program's own style
    if (o.Selected("view")) RunViewLatencyBench(o);
    if (o.Selected("command")) RunCommandLatencyBench(o);
    if (o.Selected("inspector")) RunInspectorBench(o);
    if (o.Selected("fastforward")) RunFastForwardBench(o);
    if (o.Selected("longitem")) RunLongItemBench(o);
  }
  if (o.Selected("actions")) {
    load.reset();
    RunUserActionsInChild(o);
    load = std::make_unique<BackgroundLoad>(o.busyThreads);
  }
  if (o.Selected("cost")) RunCostBench(o);
  if (o.Selected("startup")) RunStartupBench(o);
  load.reset();
  // Loaded at the end too: the warning belongs beside the figures.
  WarnIfLoaded();
  return MissedGoals() == 0 ? 0 : 1;
}
