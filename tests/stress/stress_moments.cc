/*
 * Picks how long a run goes on before its next command, often stopping it at a delicate point such
 * as a hold or a lock wait. A moment pairs a time limit with an optional predicate on Env
 * snapshots, which the driver tests as the run proceeds; whichever comes first ends the stretch.
 * Predicates on workers go through AnyLiveWorker, so stopped and exited ones cannot trigger them.
 */
#include "stress_moments.h"

namespace varnel::stress {

namespace {

using port::Activity;
using port::Block;

// A predicate on the places of the live workers.
std::function<bool(const port::Snapshot&)> Anyone(
    bool (*p)(const port::WorkerInfo&)) {
  // The plain function pointer is copied into the result, so the predicate outlives this call; the
  // lambdas passed in can capture nothing.
  return [p](const port::Snapshot& s) { return AnyLiveWorker(s, p); };
}

}  // namespace

bool AnyLiveWorker(const port::Snapshot& s,
                   const std::function<bool(const port::WorkerInfo&)>& p) {
  // With no live worker the answer is false, so a moment waiting for one lasts its full time.
  for (const port::WorkerInfo& w : s.workers)
    if (!w.stopped && w.block != Block::kExited && p(w)) return true;
  return false;
}

// The limit is drawn before the case, even where it goes unused, and it also ends a wait for a
// place no worker reaches.
Moment DrawMoment(StressRandom& random) {
  // While paused or between runs nothing may happen, so long stretches cost
  // the simulated clock nothing there.
  const std::int64_t maxMs = random.Between(500, 60'000);
  switch (random.Between(0, 9)) {
    case 0:
      return {"at once", true, 0, nullptr};
    case 1:
    case 2:
      return {"run a little", false, random.Between(0, 3000), nullptr};
    case 3:
      return {"run " + std::to_string(maxMs) + " ms", false, maxMs, nullptr};
    case 4:
      return {"run to a hold", false, maxMs,
              Anyone([](const port::WorkerInfo& w) {
                // Both tests are needed: a sleep outside a transfer is not a hold.
                return w.activity == Activity::kTransferring &&
                       w.block == Block::kSleeping;
              })};
    case 5:
      // Pending calls are counted for the whole snapshot, so no single worker is looked at.
      return {"run to a pending view call", false, maxMs,
              [](const port::Snapshot& s) { return s.pendingViewCalls > 0; }};
    case 6:
      return {"run to a view call under locks", false, maxMs,
              Anyone([](const port::WorkerInfo& w) {
                return w.activity == Activity::kTransferring &&
                       w.block == Block::kViewCall;
              })};
    case 7:
      return {"run to a wait for a lock", false, maxMs,
              Anyone([](const port::WorkerInfo& w) {
                return w.block == Block::kMutex;
              })};
    case 8:
      return {"run to a worker publishing", false, maxMs,
              Anyone([](const port::WorkerInfo& w) {
                return w.activity == Activity::kPublishing;
              })};
    default:
      return {"run to a Put waiting with its item", false, maxMs,
              Anyone([](const port::WorkerInfo& w) {
                // rfind from position 0 matches only at the start of the name.
                return w.activity == Activity::kWaiting &&
                       w.name.rfind("Put", 0) == 0;
              })};
  }
}

}  // namespace varnel::stress
