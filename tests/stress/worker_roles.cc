#include "worker_roles.h"

#include "stage_route.h"

namespace varnel::stress {

namespace {

using port::Activity;
using port::Block;

struct WaitOrder {
  std::vector<std::pair<std::string, BufferId>> semaphores;
  std::vector<std::string> locks;
};

// The order of waits of each stage: semaphores first, then locks.
WaitOrder OrderOf(StageId stage) {
  const StageRoute& route = RouteOf(stage);
  WaitOrder order;
  auto name = [](BufferId b, const char* what) {
    return std::string(BufferName(b)) + what;
  };
  if (!route.source) {  // Put
    order.semaphores = {
        {name(BufferId::Buffer1, ".emptySlots"), BufferId::Buffer1}};
    order.locks = {name(BufferId::Buffer1, ".lock")};
  } else if (!route.destination) {  // Get
    order.semaphores = {{name(*route.source, ".fullSlots"), *route.source}};
    order.locks = {name(*route.source, ".lock")};
  } else {
    order.semaphores = {
        {name(*route.source, ".fullSlots"), *route.source},
        {name(*route.destination, ".emptySlots"), *route.destination}};
    order.locks = {name(*route.source, ".lock"),
                   name(*route.destination, ".lock")};
  }
  return order;
}

}  // namespace

std::optional<StageId> StageOfWorker(const std::string& name) {
  const std::string prefix = name.substr(0, name.find('#'));
  for (StageId s : kAllStages)
    if (prefix == StageName(s)) return s;
  return std::nullopt;
}

std::optional<WorkerRole> RoleOf(const port::WorkerInfo& w,
                                 std::string* problem, bool realThreads) {
  const std::optional<StageId> stage = StageOfWorker(w.name);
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
      ++role.units[static_cast<int>(order.semaphores[i].second)];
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
        for (const auto& [name, buffer] : order.semaphores)
          ++role.mayHold[static_cast<int>(buffer)];
        return role;
      case Activity::kTransferring:
        // Stopped inside the transfer: it kept every unit and lock of it.
        role.transferring = true;
        role.holdsItem = *stage == StageId::Put;
        holdSemaphores(order.semaphores.size());
        role.locks = order.locks;
        return role;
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
      if (w.block == Block::kSemaphore) {
        for (std::size_t i = 0; i < order.semaphores.size(); ++i) {
          if (order.semaphores[i].first != w.waitingFor) continue;
          holdSemaphores(i);
          return role;
        }
        return misplaced();
      }
      if (w.block == Block::kMutex) {
        holdSemaphores(order.semaphores.size());
        for (std::size_t i = 0; i < order.locks.size(); ++i) {
          if (order.locks[i] != w.waitingFor) continue;
          role.locks.assign(order.locks.begin(), order.locks.begin() + i);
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
      role.transferring = true;
      role.holdsItem = *stage == StageId::Put;
      holdSemaphores(order.semaphores.size());
      role.locks = order.locks;
      return role;
    case Activity::kPublishing:
      if (w.block != Block::kViewCall) return misplaced();
      role.publishing = true;
      return role;
  }
  return misplaced();
}

}  // namespace varnel::stress
