// Engine overhead: with hold and pauses at 0 every transfer is nothing but
// waits, give-backs and view calls, so transfers per second show what the
// platform layer costs against the same pipeline written directly on the
// standard library. Engine and yardstick run in alternating slices of one
// run, so a change in the machine's load falls on both alike.

#include <chrono>
#include <thread>

#include "benchmarks.h"
#include "direct_pipeline.h"
#include "null_view.h"
#include "port/thread_env.h"
#include "report.h"
#include "run_config.h"
#include "run_control.h"
#include "view_binding.h"
#include "window_thread.h"

namespace varnel::bench {

namespace {

using Seconds = std::chrono::duration<double>;

struct Tally {
  long long transfers = 0;
  double seconds = 0;
  double PerSecond() const { return seconds > 0 ? transfers / seconds : 0; }
  void Add(long long t, double s) {
    transfers += t;
    seconds += s;
  }
};

void EngineSlice(const RunConfig& config, double seconds, Tally& tally) {
  port::ThreadEnv env;
  env.SetSleepScale(0);
  PipelineState state;
  BindWindowControls(state);
  NullView view;
  ConfigDialogs dialogs(state, config);
  WindowThread window(env);
  RunControl control(state, env, view, dialogs);
  const auto start = std::chrono::steady_clock::now();
  window.Invoke([&] { control.Start(); });
  std::this_thread::sleep_for(Seconds(seconds));
  window.Invoke([&] { control.End(); });
  tally.Add(CompletedTransfers(state),
            Seconds(std::chrono::steady_clock::now() - start).count());
}

void DirectSlice(const RunConfig& config, DirectPipeline::Calls calls,
                 double seconds, Tally& tally) {
  NullView view;
  DirectPipeline pipeline(config, view, calls);
  const auto start = std::chrono::steady_clock::now();
  pipeline.Start();
  std::this_thread::sleep_for(Seconds(seconds));
  const long long transfers = pipeline.Stop();
  tally.Add(transfers,
            Seconds(std::chrono::steady_clock::now() - start).count());
}

void Measure(const RunConfig& config, const Options& o) {
  const int rounds = o.quick ? 2 : 4;
  const double slice = o.Seconds(1.5, 0.5);
  Tally engine, direct, bare;
  for (int r = 0; r < rounds; ++r) {
    EngineSlice(config, slice, engine);
    DirectSlice(config, DirectPipeline::Calls::kWindowThread, slice, direct);
    DirectSlice(config, DirectPipeline::Calls::kInline, slice / 2, bare);
  }
  const std::string prefix =
      "engine overhead " + std::to_string(config.WorkerCount()) + " workers";
  PrintInfo(prefix + " engine", Fixed(engine.PerSecond(), 0) + " transfers/s",
            "hold and pauses 0, view does nothing");
  PrintInfo(prefix + " direct", Fixed(direct.PerSecond(), 0) + " transfers/s",
            "std::counting_semaphore + std::mutex, same view calls");
  PrintInfo(prefix + " bare", Fixed(bare.PerSecond(), 0) + " transfers/s",
            "direct, view calls inline: no window thread");
  PrintAtLeast(
      prefix + " engine/direct",
      direct.PerSecond() > 0 ? engine.PerSecond() / direct.PerSecond() : 0,
      0.5);
}

}  // namespace

void RunOverheadBench(const Options& o) {
  RunConfig few = DefaultConfig();
  few.speedMs = {0, 0, 0, 0, 0, 0};
  Measure(few, o);
  Measure(SaturatingConfig(), o);
}

}  // namespace varnel::bench
