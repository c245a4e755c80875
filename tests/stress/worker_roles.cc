#include "worker_roles.h"

#include <array>

// Only the tags of workers and objects are read through the engine here.
#include "stage_route.h"

namespace varnel::stress {

namespace {

using port::Activity;
using port::Block;

// One synchronisation object a worker waits for: a buffer's free places,
// filled places or lock.
struct Wait {
  BufferId buffer;
  port::ObjectKind kind;
  bool operator==(const Wait&) const = default;
};

// What a stage's transfer touches and waits for, written out here from the
// protocol the workers follow rather than read from the engine, so a worker
// that waits in another order is caught by the places it is seen holding.
struct StageWaits {
  std::optional<BufferId> source;       // none for Put: it makes the item
  std::optional<BufferId> destination;  // none for Get: it drops the item
  std::vector<Wait> semaphores;         // waited for first, in this order
  std::vector<Wait> locks;              // then these, in this order
};

constexpr BufferId kB1 = BufferId::Buffer1;
constexpr BufferId kB2 = BufferId::Buffer2;
constexpr BufferId kB3 = BufferId::Buffer3;
constexpr BufferId kB4 = BufferId::Buffer4;
constexpr port::ObjectKind kFree = port::ObjectKind::kFreePlaces;
constexpr port::ObjectKind kFilled = port::ObjectKind::kFilledPlaces;
constexpr port::ObjectKind kLock = port::ObjectKind::kBufferLock;

const StageWaits& WaitsOf(StageId stage) {
  // A mover waits for a filled place of its source, a free place of its
  // destination, then the source's lock and the destination's lock.
  static const std::array<StageWaits, kStageCount> kTable = {{
      /* Put   */ {std::nullopt, kB1, {{kB1, kFree}}, {{kB1, kLock}}},
      /* Move1 */
      {kB1, kB2, {{kB1, kFilled}, {kB2, kFree}}, {{kB1, kLock}, {kB2, kLock}}},
      /* Move2 */
      {kB1, kB3, {{kB1, kFilled}, {kB3, kFree}}, {{kB1, kLock}, {kB3, kLock}}},
      /* Move3 */
      {kB2, kB4, {{kB2, kFilled}, {kB4, kFree}}, {{kB2, kLock}, {kB4, kLock}}},
      /* Move4 */
      {kB3, kB4, {{kB3, kFilled}, {kB4, kFree}}, {{kB3, kLock}, {kB4, kLock}}},
      /* Get   */ {kB4, std::nullopt, {{kB4, kFilled}}, {{kB4, kLock}}},
  }};
  return kTable[static_cast<int>(stage)];
}

// The lock's name as the checker's tallies know it.
std::string LockName(const Wait& o) {
  return std::string(BufferName(o.buffer)) + ".lock";
}

// What `w` waits for, as an object of the routes; none for another object
// (the input file's lock) or none at all.
std::optional<Wait> WaitedFor(const port::WorkerInfo& w) {
  const std::optional<BufferId> b = BufferOfObject(w.waitingTag);
  if (!b || w.waitingOn == port::kNoObject) return std::nullopt;
  return Wait{*b, w.waitingTag.kind};
}

}  // namespace

std::optional<WorkerRole> RoleOf(const port::WorkerInfo& w,
                                 std::string* problem, bool realThreads) {
  const std::optional<StageId> stage = StageOfWorker(w);
  if (!stage) {
    *problem = "unknown worker " + w.name;
    return std::nullopt;
  }
  WorkerRole role;
  role.stage = *stage;
  const StageWaits& order = WaitsOf(*stage);
  if (order.source) role.touches[static_cast<int>(*order.source)] = true;
  if (order.destination)
    role.touches[static_cast<int>(*order.destination)] = true;
  auto holdSemaphores = [&](std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
      ++role.units[static_cast<int>(order.semaphores[i].buffer)];
  };
  // Inside the transfer: every unit and lock of it held.
  auto transferring = [&] {
    role.transferring = true;
    role.holdsItem = *stage == StageId::Put;
    holdSemaphores(order.semaphores.size());
    for (const Wait& o : order.locks) role.locks.push_back(LockName(o));
    return role;
  };
  auto misplaced = [&] {
    *problem = "worker " + w.name + " is " + port::ActivityName(w.activity) +
               " but parked at " + port::BlockName(w.block) + " " +
               w.waitingFor;
    return std::nullopt;
  };

  if (w.block == Block::kExited) {
    if (!realThreads) return misplaced();
    switch (w.activity) {
      case Activity::kWaiting:
        // Somewhere among its waits: each unit of them it may have taken.
        role.holdsItem = *stage == StageId::Put;
        for (const Wait& o : order.semaphores)
          ++role.mayHold[static_cast<int>(o.buffer)];
        return role;
      case Activity::kTransferring:
        // Stopped inside the transfer: it kept every unit and lock of it.
        return transferring();
      case Activity::kPublishing:
        role.publishing = true;
        return role;
      default:
        return role;  // no place of a buffer taken
    }
  }
  // A worker leaves a pause of 0 ms, and its file access, without parking,
  // so a pause holds it just behind them; on being continued it is still
  // there until it runs.
  const bool heldAfterStep = realThreads && w.block == Block::kSuspended;

  switch (w.activity) {
    case Activity::kStarting:
      if (w.block != Block::kStarting) return misplaced();
      return role;
    case Activity::kPacing:
      if (w.block != Block::kSleeping && !heldAfterStep) return misplaced();
      return role;
    case Activity::kProducing:
      // Only the input file's lock is waited for while making an item; on
      // real threads the file is read beside the other workers.
      if (*stage != StageId::Put ||
          (w.block != Block::kMutex && !heldAfterStep &&
           !(realThreads && w.block == Block::kIo)))
        return misplaced();
      return role;
    case Activity::kWaiting: {
      role.holdsItem = *stage == StageId::Put;
      const std::optional<Wait> waited = WaitedFor(w);
      if (w.block == Block::kSemaphore) {
        for (std::size_t i = 0; i < order.semaphores.size(); ++i) {
          if (order.semaphores[i] != waited) continue;
          holdSemaphores(i);
          return role;
        }
        return misplaced();
      }
      if (w.block == Block::kMutex) {
        holdSemaphores(order.semaphores.size());
        for (std::size_t i = 0; i < order.locks.size(); ++i) {
          if (order.locks[i] != waited) continue;
          for (std::size_t k = 0; k < i; ++k)
            role.locks.push_back(LockName(order.locks[k]));
          return role;
        }
        return misplaced();
      }
      return misplaced();
    }
    case Activity::kTransferring:
      // The hold, or a view call made under the locks.
      if (w.block != Block::kSleeping && w.block != Block::kViewCall)
        return misplaced();
      return transferring();
    case Activity::kPublishing:
      if (w.block != Block::kViewCall) return misplaced();
      role.publishing = true;
      return role;
  }
  return misplaced();
}

}  // namespace varnel::stress
