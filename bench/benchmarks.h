#pragma once

// The six benchmarks of varnel_bench. Each prints its figures as
// "name: value (goal)" lines (report.h).

#include "bench_options.h"

namespace varnel::bench {

// Items through the pipeline per second on the real clock against the same
// configuration on the simulated clock, where the platform costs nothing.
void RunThroughputBench(const Options& o);
// Transfers per second without hold and pauses: the engine against the same
// pipeline written directly on the standard library.
void RunOverheadBench(const Options& o);
// View calls of 60 workers carried out by a Qt window thread.
void RunViewLatencyBench(const Options& o);
// The inspector open against closed, with 60 workers and no pauses.
void RunInspectorBench(const Options& o);
// Ten simulated minutes fast-forwarded through the main window.
void RunFastForwardBench(const Options& o);
// A 5 MB item from a file through the main window on real threads.
void RunLongItemBench(const Options& o);
// Clicks, a drag, the About box and the inspector during a run, on X with
// the GLib event loop, in a child process of its own (RunActionsChild).
void RunUserActionsInChild(const Options& o);
int RunActionsChild(const Options& o);
// Pause, Continue and End with 60 workers mid-run.
void RunCommandLatencyBench(const Options& o);
// CPU per wall second with the default configuration; peak memory with 60
// workers against none; growth over a soak. Starts child processes.
void RunCostBench(const Options& o);
// The program's start-up against a minimal Qt dialog program.
void RunStartupBench(const Options& o);

// The schedule checker against spin, its largest exhaustive configuration
// in ten seconds and its random search on a deadlocking protocol.
void RunCheckBench(const Options& o);

// Child processes of RunCostBench; returns the exit status.
int RunCostChild(const Options& o);

}  // namespace varnel::bench
