#pragma once

// A do-nothing MainView that notes the clock reading of every Get
// completion (the deletion of Buffer4's first entry), so throughput can be
// taken from when items finish rather than from how many fit into a window
// whose end may cut one off by a millisecond.

#include <cstdint>
#include <vector>

#include "main_view.h"
#include "port/env.h"

namespace varnel::bench {

class CompletionLog final : public MainView {
 public:
  explicit CompletionLog(port::Env& env);

  void InsertAtEnd(int, const std::string&) override {}
  std::string FirstText(int) override { return std::string(); }
  void DeleteFirst(int listId) override;
  int Count(int) override { return 0; }
  void ResetContent(int) override {}
  void SetText(int, const std::string&) override {}
  void SetBarPos(int, int) override {}
  void EnableButton(int, bool) override {}

  // Env clock readings of the Get completions, oldest first. Read it once
  // no worker runs.
  const std::vector<std::int32_t>& getClocks() const { return getClocks_; }

 private:
  port::Env& env_;
  std::vector<std::int32_t> getClocks_;  // window thread only
};

}  // namespace varnel::bench
