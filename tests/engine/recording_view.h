#pragma once

// A MainView that keeps the lists, labels, bars and buttons in memory and
// records every call, so tests can check both the outcome and the exact
// sequence a worker produced.

#include <string>
#include <vector>

#include "memory_view.h"

namespace varnel::testing {

class RecordingView : public MemoryView {
 public:
  // Every call as "Op(id[, arg])", e.g. "SetText(1029, Buffer1数据个数：1)".
  std::vector<std::string> calls;
  void ClearCalls() { calls.clear(); }
  // Calls recorded so far that change something (no Count/FirstText).
  std::vector<std::string> Changes() const;

 protected:
  bool Saw(const Call& call) override;
};

}  // namespace varnel::testing
