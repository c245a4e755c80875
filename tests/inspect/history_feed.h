#pragma once

// Feeding a RunHistory from a pipeline on the simulated clock as the
// inspector's recorder does: a snapshot, then the events since the last.

#include "inspect/run_history.h"
#include "pipeline_rig.h"

namespace varnel::testing {

inline void Refresh(PipelineRig& rig, inspect::RunHistory& h) {
  h.Observe(rig.env.Inspect());
  h.Consume(rig.env.DrainEvents());
}

// Runs `ms` of simulated time, refreshing every 100 ms as the recorder's
// timer would.
inline void RunAndWatch(PipelineRig& rig, inspect::RunHistory& h, int ms) {
  for (int t = 0; t < ms; t += 100) {
    rig.env.RunFor(100);
    Refresh(rig, h);
  }
}

}  // namespace varnel::testing
