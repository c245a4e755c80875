#pragma once

// What a worker holds, read off its place as Env::Inspect reports it and the
// order of waits of its stage: a worker waiting for the n-th object of its
// order holds the ones before it; a transferring worker holds them all.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "pipeline_state.h"
#include "port/env.h"

namespace varnel::stress {

struct WorkerRole {
  StageId stage = StageId::Put;
  bool transferring = false;
  bool publishing = false;
  bool holdsItem = false;  // Put: made its item, not yet sure it is placed
  std::array<int, kBufferCount> units{};     // semaphore units held per buffer
  std::vector<std::string> locks;            // names of the locks it owns
  std::array<bool, kBufferCount> touches{};  // buffers of its stage
};

// The stage of a worker named "<stage>#<slot>", if it is one.
std::optional<StageId> StageOfWorker(const std::string& name);

// The role of `w`, or nullopt with `problem` set when its place fits no step
// of its stage.
std::optional<WorkerRole> RoleOf(const port::WorkerInfo& w,
                                 std::string* problem);

}  // namespace varnel::stress
