#pragma once

// The six worker routines. Each repeats one transfer after another until its
// thread is stopped from outside; none returns by itself. A transfer is the
// operations of the stage's protocol (state.protocol, the standard one when
// none is set) in their order, and the stage's `transfer` among them. A worker
// changes the window only through `view` (a ViewProxy in the program) and reads
// its configuration from `state` afresh at every use.

#include <string>

#include "main_view.h"
#include "pipeline_state.h"
#include "port/env.h"

namespace varnel {

struct WorkerContext {
  PipelineState& state;
  port::Env& env;
  MainView& view;
  // The worker's thread slot in its stage, for the protocol record; -1
  // for a worker outside the thread tables.
  int slot = -1;
};

[[noreturn]] void PutWorker(WorkerContext& ctx);
[[noreturn]] void Move1Worker(WorkerContext& ctx);
[[noreturn]] void Move2Worker(WorkerContext& ctx);
[[noreturn]] void Move3Worker(WorkerContext& ctx);
[[noreturn]] void Move4Worker(WorkerContext& ctx);
[[noreturn]] void GetWorker(WorkerContext& ctx);

// The routine of `stage`.
using WorkerRoutine = void (*)(WorkerContext&);
WorkerRoutine RoutineOf(StageId stage);

// One iteration of a mover (source and destination) or of Get (no
// destination).
void TransferStep(WorkerContext& ctx, StageId stage);
// One iteration of Put.
void PutStep(WorkerContext& ctx);

// The text of Put's next item, by inputMode.
std::string ProduceItem(WorkerContext& ctx);

// Reads the line at fileReadPos and advances fileReadPos past it, as one
// step with respect to every other Put worker. A file that cannot be opened
// gives the empty text and leaves fileReadPos alone.
std::string ReadNextLine(WorkerContext& ctx);

}  // namespace varnel
