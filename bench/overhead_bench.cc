// Engine overhead: with hold and pauses at 0 every transfer is nothing but
// waits, give-backs and view calls, so transfers per second show what the
// platform layer costs against the same pipeline written directly on the
// standard library. Engine and yardstick run in alternating slices.

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

#include "background_load.h"
#include "benchmarks.h"
#include "direct_pipeline.h"
#include "null_view.h"
#include "port/thread_env.h"
#include "proc_stats.h"
#include "report.h"
#include "run_config.h"
#include "run_control.h"
#include "scaled_sleep_clock.h"
#include "view_binding.h"
#include "window_thread.h"

namespace varnel::bench {

namespace {

using Seconds = std::chrono::duration<double>;

// CPU time of the process, every thread but a background load's.
double OwnCpuSeconds() {
  return ProcessCpuSeconds() - BackgroundLoadCpuSeconds();
}

struct Tally {
  long long transfers = 0;
  double seconds = 0;
  double cpuSeconds = 0;  // of every thread but a background load's
  double PerSecond() const { return seconds > 0 ? transfers / seconds : 0; }
  double CpuMicrosPerTransfer() const {
    return transfers > 0 ? cpuSeconds * 1e6 / transfers : 0;
  }
  void Add(long long t, double s, double cpu) {
    transfers += t;
    seconds += s;
    cpuSeconds += cpu;
  }
  void Add(const Tally& o) { Add(o.transfers, o.seconds, o.cpuSeconds); }
};

void EngineSlice(const RunConfig& config, double seconds, Tally& tally,
                 bool drainEvents = false,
                 std::uint64_t* eventsDrained = nullptr) {
  // Every pause and hold only lets the others run.
  port::ThreadEnv env(std::make_unique<testing::ScaledSleepClock>(0));
  PipelineState state;
  BindWindowControls(state);
  NullView view;
  ConfigDialogs dialogs(state, config);
  WindowThread window(env);
  window.DrainEvents(drainEvents);
  RunControl control(state, env, view, dialogs);
  const double cpu = OwnCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  window.Invoke([&] { control.Start(); });
  std::this_thread::sleep_for(Seconds(seconds));
  window.Invoke([&] { control.End(); });
  tally.Add(CompletedTransfers(state),
            Seconds(std::chrono::steady_clock::now() - start).count(),
            OwnCpuSeconds() - cpu);
  if (eventsDrained != nullptr) *eventsDrained += window.EventsDrained();
}

void DirectSlice(
    const RunConfig& config, DirectPipeline::Calls calls, double seconds,
    Tally& tally,
    DirectPipeline::Semaphores semaphores = DirectPipeline::Semaphores::kStd) {
  NullView view;
  DirectPipeline pipeline(config, view, calls, semaphores);
  const double cpu = OwnCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  pipeline.Start();
  std::this_thread::sleep_for(Seconds(seconds));
  const long long transfers = pipeline.Stop();
  tally.Add(transfers,
            Seconds(std::chrono::steady_clock::now() - start).count(),
            OwnCpuSeconds() - cpu);
}

void Measure(const RunConfig& config, const Options& o) {
  // Many short rounds, each engine then yardstick: on a shared machine the
  // load changes from one second to the next, and a round's two slices see
  // nearly the same load. The median of the rounds' ratios is the figure.
  const int rounds = o.quick ? 5 : 15;
  const double slice = o.Seconds(0.5, 0.3);
  Tally engine, direct, condvar, bare;
  std::vector<double> ratios;
  for (int r = 0; r < rounds; ++r) {
    Tally e, d, c;
    EngineSlice(config, slice, e);
    DirectSlice(config, DirectPipeline::Calls::kWindowThread, slice, d);
    DirectSlice(config, DirectPipeline::Calls::kWindowThread, slice, c,
                DirectPipeline::Semaphores::kCondvar);
    if (d.PerSecond() > 0) ratios.push_back(e.PerSecond() / d.PerSecond());
    engine.Add(e);
    direct.Add(d);
    condvar.Add(c);
    if (r % 3 == 0)
      DirectSlice(config, DirectPipeline::Calls::kInline, slice / 2, bare);
  }
  const std::string prefix =
      "engine overhead " + std::to_string(config.WorkerCount()) + " workers";
  PrintInfo(prefix + " engine", Fixed(engine.PerSecond(), 0) + " transfers/s",
            "hold and pauses 0, view does nothing");
  PrintInfo(prefix + " direct", Fixed(direct.PerSecond(), 0) + " transfers/s",
            "std::counting_semaphore + std::mutex, same view calls");
  PrintInfo(prefix + " bare", Fixed(bare.PerSecond(), 0) + " transfers/s",
            "direct, view calls made inline: no window thread");
  PrintAtLeast(prefix + " engine/direct", Percentile(ratios, 50), 0.5);
  PrintInfo(prefix + " condvar", Fixed(condvar.PerSecond(), 0) + " transfers/s",
            "direct on a mutex + condition-variable semaphore");
  PrintInfo(prefix + " CPU per transfer",
            "engine " + Fixed(engine.CpuMicrosPerTransfer(), 1) +
                " us, direct " + Fixed(direct.CpuMicrosPerTransfer(), 1) +
                " us, condvar " + Fixed(condvar.CpuMicrosPerTransfer(), 1) +
                " us",
            "all threads; steadier than the rates on a loaded machine");
  const double better =
      std::min(direct.CpuMicrosPerTransfer(), condvar.CpuMicrosPerTransfer());
  PrintAtMost(prefix + " engine CPU per transfer / better yardstick",
              better > 0 ? engine.CpuMicrosPerTransfer() / better : 0, 2.0);
  PrintInfo(prefix + " engine/direct spread",
            Fixed(Percentile(ratios, 0), 2) + " to " +
                Fixed(Percentile(ratios, 100), 2),
            "lowest and highest of " + std::to_string(rounds) + " rounds of " +
                Fixed(slice, 2) + " s");
}

// The event stream's cost: the same engine slices with the window thread
// draining every record after each batch of view calls, against nobody
// draining (the ring still records; it only overwrites its oldest).
void MeasureEventStream(const RunConfig& config, const Options& o) {
  const int rounds = o.quick ? 5 : 11;
  const double slice = o.Seconds(0.5, 0.3);
  Tally plain, drained;
  std::uint64_t events = 0;
  std::vector<double> ratios;
  for (int r = 0; r < rounds; ++r) {
    Tally p, d;
    // Alternate which goes first so neither always meets the warmer cache.
    if (r % 2 == 0) EngineSlice(config, slice, p);
    EngineSlice(config, slice, d, true, &events);
    if (r % 2 == 1) EngineSlice(config, slice, p);
    if (p.PerSecond() > 0) ratios.push_back(d.PerSecond() / p.PerSecond());
    plain.Add(p);
    drained.Add(d);
  }
  const std::string prefix =
      "event stream " + std::to_string(config.WorkerCount()) + " workers";
  PrintInfo(prefix + " drained",
            Fixed(drained.PerSecond(), 0) + " transfers/s, " +
                Fixed(drained.transfers > 0
                          ? static_cast<double>(events) / drained.transfers
                          : 0,
                      1) +
                " events per transfer",
            "window thread drains after every batch of view calls");
  PrintInfo(prefix + " not drained",
            Fixed(plain.PerSecond(), 0) + " transfers/s",
            "records kept in the ring, oldest overwritten");
  PrintAtLeast(prefix + " drained/not drained", Percentile(ratios, 50), 0.95);
  PrintInfo(prefix + " drained/not drained spread",
            Fixed(Percentile(ratios, 0), 2) + " to " +
                Fixed(Percentile(ratios, 100), 2),
            std::to_string(rounds) + " rounds of " + Fixed(slice, 2) + " s");
}

}  // namespace

void RunOverheadBench(const Options& o) {
  RunConfig few = DefaultConfig();
  few.speedMs = {0, 0, 0, 0, 0, 0};
  Measure(few, o);
  Measure(SaturatingConfig(), o);
  MeasureEventStream(SaturatingConfig(), o);
}

}  // namespace varnel::bench
