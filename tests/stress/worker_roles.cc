#include "worker_roles.h"

#include "stage_route.h"

namespace varnel::stress {

namespace {

using port::Activity;
using port::Block;

struct WaitOrder {
  std::vector<RouteObject> semaphores;
  std::vector<RouteObject> locks;
};

// The order of waits of each stage, from its route: semaphores first, then
// locks.
WaitOrder OrderOf(StageId stage) {
  WaitOrder order;
  for (const RouteObject& o : RouteOf(stage).Waits()) {
    if (o.kind == port::ObjectKind::kBufferLock) {
      order.locks.push_back(o);
    } else {
      order.semaphores.push_back(o);
    }
  }
  return order;
}

// The lock's name as the checker's tallies know it.
std::string LockName(const RouteObject& o) {
  return std::string(BufferName(o.buffer)) + ".lock";
}

// What `w` waits for, as an object of the routes; none for another object
// (the input file's lock) or none at all.
std::optional<RouteObject> WaitedFor(const port::WorkerInfo& w) {
  const std::optional<BufferId> b = BufferOfObject(w.waitingTag);
  if (!b || w.waitingOn == port::kNoObject) return std::nullopt;
  return RouteObject{*b, w.waitingTag.kind};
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
  const StageRoute& route = RouteOf(*stage);
  if (route.source) role.touches[static_cast<int>(*route.source)] = true;
  if (route.destination)
    role.touches[static_cast<int>(*route.destination)] = true;
  const WaitOrder order = OrderOf(*stage);
  auto holdSemaphores = [&](std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
      ++role.units[static_cast<int>(order.semaphores[i].buffer)];
  };
  // Inside the transfer: every unit and lock of it held.
  auto transferring = [&] {
    role.transferring = true;
    role.holdsItem = *stage == StageId::Put;
    holdSemaphores(order.semaphores.size());
    for (const RouteObject& o : order.locks) role.locks.push_back(LockName(o));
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
        for (const RouteObject& o : order.semaphores)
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
      const std::optional<RouteObject> waited = WaitedFor(w);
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
