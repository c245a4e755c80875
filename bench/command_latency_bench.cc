// Command latency with 60 workers mid-run: how long Pause, Continue and End
// take to return on the window thread, and how long until every worker is
// held (Pause: suspended, parked at a checkpoint) or gone (End: unwound).
// Each trial starts a run, waits a varying time so the commands meet the
// workers in every state, and resets afterwards.

#include <chrono>
#include <functional>
#include <random>
#include <thread>

#include "benchmarks.h"
#include "report.h"
#include "run_config.h"
#include "window_rig.h"

namespace varnel::bench {

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds from `since` until `done` holds (polled), at most 2 s.
double MsUntil(Clock::time_point since, const std::function<bool()>& done) {
  while (!done() && MsSince(since) < 2000)
    std::this_thread::sleep_for(std::chrono::microseconds(20));
  return MsSince(since);
}

bool EveryWorkerHeld(const port::Snapshot& s) {
  for (const port::WorkerInfo& w : s.workers) {
    if (w.block == port::Block::kExited) continue;
    if (!w.suspended || w.block == port::Block::kRunning ||
        w.block == port::Block::kIo)
      return false;
  }
  return true;
}

}  // namespace

void RunCommandLatencyBench(const Options& o) {
  const int trials = o.quick ? 4 : 12;
  WindowRig rig(SaturatingConfig());
  PumpEvents(300);
  std::mt19937 rng(6);
  std::vector<double> pause, held, cont, end, gone;
  for (int t = 0; t < trials; ++t) {
    rig.Start();
    PumpEvents(800 + rng() % 700);

    Clock::time_point t0 = Clock::now();
    rig.Pause();
    pause.push_back(MsSince(t0));
    held.push_back(
        MsUntil(t0, [&] { return EveryWorkerHeld(rig.env().Inspect()); }));
    PumpEvents(150);

    t0 = Clock::now();
    rig.Continue();
    cont.push_back(MsSince(t0));
    PumpEvents(400 + rng() % 400);

    t0 = Clock::now();
    rig.End();
    end.push_back(MsSince(t0));
    gone.push_back(
        MsUntil(t0, [&] { return EveryWorkerGone(rig.env().Inspect()); }));
    rig.Reset();
    PumpEvents(50);
  }
  const std::string note = std::to_string(trials) + " trials, 60 workers";
  PrintAtMost("Pause returns (worst)", Percentile(pause, 100), 5, "ms", 3);
  PrintAtMost("Pause until every worker held (worst)", Percentile(held, 100), 5,
              "ms", 3);
  PrintAtMost("Continue returns (worst)", Percentile(cont, 100), 5, "ms", 3);
  PrintAtMost("End returns (worst)", Percentile(end, 100), 5, "ms", 3);
  PrintAtMost("End until every worker gone (worst)", Percentile(gone, 100), 5,
              "ms", 3);
  PrintInfo("command medians",
            "Pause " + Fixed(Percentile(pause, 50), 3) + ", held " +
                Fixed(Percentile(held, 50), 3) + ", Continue " +
                Fixed(Percentile(cont, 50), 3) + ", End " +
                Fixed(Percentile(end, 50), 3) + ", gone " +
                Fixed(Percentile(gone, 50), 3) + " ms",
            note);
}

}  // namespace varnel::bench
