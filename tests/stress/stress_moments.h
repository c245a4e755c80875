#pragma once

// The moment at which the next command comes, drawn from the seed: at once,
// after a stretch of the program's time, or once Env::Inspect shows a worker
// in its hold, a view call pending, a view call made under the buffer locks,
// a worker waiting for a lock, a worker publishing, or a Put worker waiting
// with its item. Shared by the runs on the simulated clock and on real
// threads.

#include <cstdint>
#include <functional>
#include <string>

#include "port/env.h"
#include "stress_random.h"

namespace varnel::stress {

struct Moment {
  std::string what;  // for the trace
  bool atOnce = false;
  // The longest the run goes on before the command, in the program's ms.
  std::int64_t ms = 0;
  // Reached early once this holds; null: the whole stretch.
  std::function<bool(const port::Snapshot&)> reached;
};

Moment DrawMoment(StressRandom& random);

// True when a worker neither stopped nor exited satisfies `p`.
bool AnyLiveWorker(const port::Snapshot& s,
                   const std::function<bool(const port::WorkerInfo&)>& p);

}  // namespace varnel::stress
