// varnel_engine_bench: the engine's figures of varnel_bench on Windows, the
// throughput on real threads against the simulated clock and the engine's
// cost per transfer against the same pipeline on the standard library. One
// line per figure, "name: value (goal)"; exits with 1 when a goal is missed.

#include <cstdio>
#include <exception>
#include <memory>

#include "background_load.h"
#include "bench_options.h"
#include "benchmarks.h"
#include "report.h"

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
  std::printf("varnel_engine_bench%s\n", o.quick ? " --quick" : "");
  auto load = std::make_unique<BackgroundLoad>(o.busyThreads);
  if (o.Selected("throughput")) RunThroughputBench(o);
  if (o.Selected("overhead")) RunOverheadBench(o);
  load.reset();
  return MissedGoals() == 0 ? 0 : 1;
}
