#pragma once

// A MainView that does nothing, so a benchmark measures the engine and not
// the widgets. Lists read back as empty.

#include "main_view.h"

namespace varnel::bench {

class NullView final : public MainView {
 public:
  void InsertAtEnd(int, const std::string&) override {}
  std::string FirstText(int) override { return std::string(); }
  void DeleteFirst(int) override {}
  int Count(int) override { return 0; }
  void ResetContent(int) override {}
  void SetText(int, const std::string&) override {}
  void SetBarPos(int, int) override {}
  void EnableButton(int, bool) override {}
};

}  // namespace varnel::bench
