#pragma once

// The main window as the stress test sees it: the four lists (the buffers'
// storage), labels, bars and buttons in memory, plus what it takes to judge
// every call a worker makes. Items a mover takes out of a list are held "in
// flight" until the same text is placed into the next list, so an item that
// appears from nowhere, or goes missing outside a transfer cut short by End,
// is caught.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "memory_view.h"
#include "pipeline_state.h"

namespace varnel::stress {

class StressView : public testing::MemoryView {
 public:
  explicit StressView(const PipelineState& state) : state_(state) {}

  // The harness marks the span of every command: calls made then are the
  // command's own, every other call is a worker's.
  void SetInCommand(bool on) { inCommand_ = on; }
  std::uint64_t workerCalls() const { return workerCalls_; }

  // Items taken out of `sourceList` by a worker and not yet placed anywhere.
  std::size_t InFlightFrom(int sourceList) const;
  // Entries deleted from Buffer4's list by a worker since it was last reset.
  std::uint64_t consumedEntries() const { return consumedEntries_; }
  // Non-empty texts placed into Buffer1's list since it was last reset, with
  // how often each was placed.
  const std::unordered_map<std::string, int>& placedIntoFirst() const {
    return placedIntoFirst_;
  }

  // What went wrong inside a call; empty while all is well.
  const std::string& violation() const { return violation_; }

 protected:
  bool Saw(const Call& call) override;

 private:
  void Violation(const std::string& what);
  // Checks that a worker's call addresses a bound buffer list.
  bool WorkerList(int listId, const char* op);
  void CountCall();
  void Placed(int listId, const std::string& text);
  void Taken(int listId);

  const PipelineState& state_;
  bool inCommand_ = false;
  std::uint64_t workerCalls_ = 0;
  std::map<int, std::unordered_map<std::string, int>> inFlight_;
  std::map<int, std::size_t> inFlightSize_;
  std::uint64_t consumedEntries_ = 0;
  std::unordered_map<std::string, int> placedIntoFirst_;
  std::string violation_;
};

}  // namespace varnel::stress
