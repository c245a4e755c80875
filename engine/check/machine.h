#pragma once

// One state of the checker's model and the moves between states: where
// every worker is in its sequence, the locks it owns (with their recursion
// counts) and every semaphore's count. A move carries one worker through
// the step it stands at and every step after it that cannot block, up to
// the next wait, lock or end of a transfer: those later steps cannot make
// anyone else wait or go on earlier than they would at once, so carrying
// them out together keeps every verdict and skips the orders that differ
// only by when a give-back happened.

#include <array>
#include <cstdint>
#include <vector>

#include "check/model.h"

namespace varnel::check {

// A lock taken this many times by its owner without a release is beyond
// the model: the search is then no longer exhaustive.
inline constexpr int kMaxLockDepth = 15;

struct Place {
  std::uint8_t pc = 0;  // the step the worker stands at
  std::array<std::uint8_t, kBufferCount> locks{};  // recursion counts
  bool operator==(const Place&) const = default;
};

struct Machine {
  std::array<std::uint8_t, kSemaphoreCount> counts{};
  std::vector<Place> workers;  // stage by stage, slot by slot
  // The worker owning each buffer's lock, -1 for none; follows `workers`.
  std::array<std::int8_t, kBufferCount> owner{-1, -1, -1, -1};
  bool operator==(const Machine& o) const {
    return counts == o.counts && workers == o.workers;
  }
};

Machine InitialMachine(const Model& model);
// Recomputes `owner` from the workers' recursion counts.
void RecountOwners(Machine& m);

enum class Outcome : std::uint8_t {
  kBlocked,        // the step it stands at cannot be done now
  kMoved,
  kRefusedSignal,  // a V beyond the semaphore's maximum
  kRefusedUnlock,  // an unlock of a lock the worker does not own
  kTooDeep,        // a lock taken more than kMaxLockDepth times
};

// True when worker `w` can do the step it stands at.
bool CanMove(const Model& model, const Machine& m, int w);

// Moves worker `w` as the header comment says. On a refusal the worker
// stands at the refused step, which is left undone, and the state is
// otherwise as the steps before it left it; with `stopAtRefusal` false a
// refused release changes nothing and the worker goes on, as on the
// platform.
Outcome Advance(const Model& model, Machine& m, int w,
                bool stopAtRefusal = true);

const Step& StepAt(const Model& model, const Machine& m, int w);
bool InTransfer(const Model& model, const Machine& m, int w);

// A worker other than `w` inside a transfer on a buffer that w's transfer
// also works on, while w is inside its own; -1 for none. `buffer` is set
// to the shared buffer.
int OverlappingTransfer(const Model& model, const Machine& m, int w,
                        int* buffer);

// Workers waiting for locks in a circle (each for a lock the next one
// owns, the last for one the first owns), in that order; empty for none.
std::vector<int> LockCycle(const Model& model, const Machine& m);

// True when no worker can move (and there is a worker).
bool AllBlocked(const Model& model, const Machine& m);

}  // namespace varnel::check
