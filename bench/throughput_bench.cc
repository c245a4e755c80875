// Throughput against the ideal: the same configuration for the same time on
// the real clock (threads, the real 500 ms hold, a window thread carrying
// out the view calls) and on the simulated clock, where the platform costs
// nothing. Their ratio shows what the platform layer loses.
//
// Items per second are taken as n / (time of the n-th Get completion since
// Start), n being the items both runs completed: the simulated completions
// fall on exact multiples of the hold, so counting items inside the window
// would let a real completion a millisecond late cost a whole item.

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>

#include "benchmarks.h"
#include "completion_log.h"
#include "port/sim_env.h"
#include "port/thread_env.h"
#include "report.h"
#include "run_config.h"
#include "run_control.h"
#include "view_binding.h"
#include "window_thread.h"

namespace varnel::bench {

namespace {

// Every item takes Buffer1's lock twice (placed, taken) for 500 ms each.
constexpr double kDesignBoundItemsPerSecond = 1.0;
constexpr int kRealRuns = 3;

struct Outcome {
  // Milliseconds from Start to each Get completion.
  std::vector<std::int32_t> completionsMs;

  // Items per second over the first `n` completions.
  double PerSecond(std::size_t n) const {
    if (n == 0) return 0;
    return n * 1000.0 / std::max<std::int32_t>(1, completionsMs[n - 1]);
  }
};

Outcome Collect(const CompletionLog& log, const PipelineState& state) {
  Outcome o;
  for (std::int32_t c : log.getClocks())
    o.completionsMs.push_back(c - state.startClock.load());
  return o;
}

Outcome RunReal(const RunConfig& config, double seconds) {
  port::ThreadEnv env;
  PipelineState state;
  BindWindowControls(state);
  CompletionLog log(env);
  ConfigDialogs dialogs(state, config);
  WindowThread window(env);
  RunControl control(state, env, log, dialogs);

  const auto start = std::chrono::steady_clock::now();
  std::int32_t startClock = 0;
  window.Invoke([&] {
    control.Start();
    startClock = state.startClock.load();
  });
  std::this_thread::sleep_until(start + std::chrono::duration<double>(seconds));
  Outcome o;
  window.Invoke([&] {
    // End zeroes startClock; the log belongs to this thread.
    control.End();
    for (std::int32_t c : log.getClocks()) {
      if (c - startClock <= seconds * 1000)
        o.completionsMs.push_back(c - startClock);
    }
  });
  return o;
}

Outcome RunSimulated(const RunConfig& config, double seconds) {
  port::SimEnv env;
  PipelineState state;
  BindWindowControls(state);
  CompletionLog log(env);
  ConfigDialogs dialogs(state, config);
  RunControl control(state, env, log, dialogs);
  control.Start();
  env.RunFor(static_cast<std::int64_t>(seconds * 1000));
  Outcome o = Collect(log, state);
  control.End();
  return o;
}

void Report(const RunConfig& config, double seconds,
            const std::vector<Outcome>& reals, const Outcome& sim) {
  std::size_t n = sim.completionsMs.size();
  for (const Outcome& r : reals) n = std::min(n, r.completionsMs.size());
  double realSum = 0, realMin = 1e9, realMax = 0;
  for (const Outcome& r : reals) {
    realSum += r.PerSecond(n);
    realMin = std::min(realMin, r.PerSecond(n));
    realMax = std::max(realMax, r.PerSecond(n));
  }
  const double real = reals.empty() ? 0 : realSum / reals.size();
  const std::string prefix = std::string("throughput ") + config.name;
  const std::string bound =
      "; design bound " + Fixed(kDesignBoundItemsPerSecond, 0) + " item/s";
  PrintInfo(prefix + " real", Fixed(real, 3) + " items/s",
            "mean of " + std::to_string(reals.size()) + " runs of " +
                Fixed(seconds, 0) + " s, " + Fixed(realMin, 3) + " to " +
                Fixed(realMax, 3) + ", over the first " + std::to_string(n) +
                " items" + bound);
  PrintInfo(prefix + " simulated", Fixed(sim.PerSecond(n), 3) + " items/s",
            std::to_string(sim.completionsMs.size()) + " items in " +
                Fixed(seconds, 0) + " s, item " + std::to_string(n) + " at " +
                Fixed(n ? sim.completionsMs[n - 1] / 1000.0 : 0, 3) + " s" +
                bound);
  PrintAtLeast(prefix + " real/simulated", n == 0 ? 0 : real / sim.PerSecond(n),
               0.95);
}

}  // namespace

void RunThroughputBench(const Options& o) {
  const double seconds = o.Seconds(60, 15);
  const RunConfig configs[] = {DefaultConfig(), SaturatingConfig()};
  Outcome sim[2];
  for (int i = 0; i < 2; ++i) sim[i] = RunSimulated(configs[i], seconds);
  // Which waiter gets a free lock first differs from run to run on real
  // threads, and with it the run's course: several runs side by side give
  // the real figure. Their workers sleep almost all the time.
  std::vector<std::future<Outcome>> real[2];
  for (int i = 0; i < 2; ++i)
    for (int r = 0; r < kRealRuns; ++r)
      real[i].push_back(
          std::async(std::launch::async, RunReal, configs[i], seconds));
  for (int i = 0; i < 2; ++i) {
    std::vector<Outcome> outcomes;
    for (auto& f : real[i]) outcomes.push_back(f.get());
    Report(configs[i], seconds, outcomes, sim[i]);
  }
}

}  // namespace varnel::bench
