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
  std::array<int, kBufferCount> units{};  // semaphore units held per buffer
  // Units it may or may not hold: a worker that exited while waiting no
  // longer shows which of its waits it had passed.
  std::array<int, kBufferCount> mayHold{};
  std::vector<std::string> locks;            // names of the locks it owns
  std::array<bool, kBufferCount> touches{};  // buffers of its stage
};

// The role of `w`, or nullopt with `problem` set when its place fits no step
// of its stage. `realThreads` admits the places only real threads show: a
// Put worker reading its file (and parked after it, or after a pause of 0
// ms, where a pause found it), and a worker End stopped that has exited,
// known only by what it was doing.
std::optional<WorkerRole> RoleOf(const port::WorkerInfo& w,
                                 std::string* problem,
                                 bool realThreads = false);

}  // namespace varnel::stress
