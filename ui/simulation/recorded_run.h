#pragma once

// The run as recorded for the inspector, as the simulated clock needs it:
// after a single step it brings the record up to date at once and reads
// the events the step brought, to tell the step in words; a run on a
// simulated clock of its own (a new run, a replay, a run file loaded)
// begins a record of its own, whatever the last run left unfinished.
// Whoever records the run (the inspector's RunRecorder) implements it;
// the simulation knows nothing else of the inspector.

#include "inspect/run_history.h"

namespace varnel::ui {

class RecordedRun {
 public:
  // Takes a snapshot, then the events since the last one (window thread).
  virtual void Refresh() = 0;
  virtual const inspect::RunHistory& history() const = 0;
  // Forgets the run recorded so far: the next events begin the record.
  virtual void StartAfresh() = 0;

 protected:
  ~RecordedRun() = default;
};

}  // namespace varnel::ui
