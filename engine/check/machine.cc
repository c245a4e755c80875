/*
 * Steps the model one worker at a time and answers questions about a state: who can move, whose
 * transfers overlap, who waits in a circle. Advance keeps the lock owners in step with the
 * workers' recursion counts as it goes, whereas a state rebuilt from its places alone needs
 * RecountOwners before the other functions can rely on it.
 */
#include "check/machine.h"

namespace varnel::check {

Machine InitialMachine(const Model& model) {
  Machine m;
  for (int i = 0; i < kSemaphoreCount; ++i) {
    m.counts[i] = static_cast<std::uint8_t>(model.initial[i]);
  }
  m.workers.assign(model.WorkerCount(), Place{});
  return m;
}

// Expects at most one worker to hold each lock; with two, the later one would be entered as owner.
void RecountOwners(Machine& m) {
  m.owner = {-1, -1, -1, -1};
  for (int w = 0; w < static_cast<int>(m.workers.size()); ++w) {
    for (int b = 0; b < kBufferCount; ++b) {
      if (m.workers[w].locks[b] > 0) m.owner[b] = static_cast<std::int8_t>(w);
    }
  }
}

const Step& StepAt(const Model& model, const Machine& m, int w) {
  const StageModel& s = model.stages[static_cast<int>(model.StageOfWorker(w))];
  return s.steps[m.workers[w].pc];
}

// A worker inside a transfer stands at the step that ends it, because Advance stops before that
// step.
bool InTransfer(const Model& model, const Machine& m, int w) {
  const StageModel& s = model.stages[static_cast<int>(model.StageOfWorker(w))];
  return m.workers[w].pc == s.endTransfer;
}

bool CanMove(const Model& model, const Machine& m, int w) {
  const Step& step = StepAt(model, m, w);
  switch (step.kind) {
    case StepKind::kWait:
      return m.counts[step.object] > 0;
    case StepKind::kLock:
      // The owner may take its lock again, so it never blocks on itself.
      return m.owner[step.object] < 0 || m.owner[step.object] == w;
    default:
      return true;
  }
}

Outcome Advance(const Model& model, Machine& m, int w, bool stopAtRefusal) {
  const StageModel& s = model.stages[static_cast<int>(model.StageOfWorker(w))];
  const int n = static_cast<int>(s.steps.size());
  Place& p = m.workers[w];
  if (!CanMove(model, m, w)) return Outcome::kBlocked;
  bool first = true;
  // The first step is carried out whatever its kind, or a worker standing at a wait would never
  // leave it. For a wait, a begin of transfer and an end of transfer in a row, one call does the
  // first two and returns with pc at the third.
  for (;;) {
    const Step& step = s.steps[p.pc];
    if (!first && IsStoppingStep(step.kind)) return Outcome::kMoved;
    first = false;
    switch (step.kind) {
      case StepKind::kWait:
        --m.counts[step.object];
        break;
      case StepKind::kSignal:
        if (m.counts[step.object] < model.maximum[step.object]) {
          ++m.counts[step.object];
        } else if (stopAtRefusal) {
          return Outcome::kRefusedSignal;
        }
        break;
      case StepKind::kLock:
        // Tested before the count changes: at a depth of 15 the next lock ends the move with pc
        // still on it.
        if (p.locks[step.object] >= kMaxLockDepth) return Outcome::kTooDeep;
        ++p.locks[step.object];
        m.owner[step.object] = static_cast<std::int8_t>(w);
        break;
      case StepKind::kUnlock:
        if (p.locks[step.object] > 0) {
          // Only the outermost unlock frees the lock; going from 2 to 1 keeps the owner.
          if (--p.locks[step.object] == 0) m.owner[step.object] = -1;
        } else if (stopAtRefusal) {
          return Outcome::kRefusedUnlock;
        }
        break;
      case StepKind::kBeginTransfer:
      case StepKind::kEndTransfer:
        break;
    }
    // After its last step a worker starts over: with n = 8, pc 7 goes to 0.
    p.pc = static_cast<std::uint8_t>(p.pc + 1 == n ? 0 : p.pc + 1);
  }
}

int OverlappingTransfer(const Model& model, const Machine& m, int w,
                        int* buffer) {
  if (!InTransfer(model, m, w)) return -1;
  const auto& mine =
      model.stages[static_cast<int>(model.StageOfWorker(w))].touches;
  // Returns the first match by worker position, and for that worker the lowest shared buffer.
  for (int o = 0; o < static_cast<int>(m.workers.size()); ++o) {
    if (o == w || !InTransfer(model, m, o)) continue;
    const auto& theirs =
        model.stages[static_cast<int>(model.StageOfWorker(o))].touches;
    for (int b = 0; b < kBufferCount; ++b) {
      if (mine[b] && theirs[b]) {
        if (buffer) *buffer = b;
        return o;
      }
    }
  }
  return -1;
}

std::vector<int> LockCycle(const Model& model, const Machine& m) {
  const int n = static_cast<int>(m.workers.size());
  // Each worker waits for at most one lock, so the waits form a graph of
  // out-degree one; a cycle is found by walking from every waiter.
  auto next = [&](int w) {
    const Step& step = StepAt(model, m, w);
    // A worker at any other step waits for no lock, and one that owns the lock it wants isn't
    // waiting either, so both end the walk.
    if (step.kind != StepKind::kLock) return -1;
    const int o = m.owner[step.object];
    return o == w ? -1 : o;
  };
  for (int start = 0; start < n; ++start) {
    std::vector<int> path;
    int w = start;
    while (w >= 0 && static_cast<int>(path.size()) <= n) {
      for (std::size_t i = 0; i < path.size(); ++i) {
        if (path[i] == w) {
          // Leaves out the workers that only lead into the circle. If 0 waits for 2, 2 for 5 and 5
          // for 2, the path is 0, 2, 5 when 2 comes up again, and the result is 2, 5.
          return std::vector<int>(path.begin() + static_cast<long>(i),
                                  path.end());
        }
      }
      path.push_back(w);
      w = next(w);
    }
  }
  return {};
}

bool AllBlocked(const Model& model, const Machine& m) {
  if (m.workers.empty()) return false;
  for (int w = 0; w < static_cast<int>(m.workers.size()); ++w) {
    if (CanMove(model, m, w)) return false;
  }
  return true;
}

}  // namespace varnel::check
