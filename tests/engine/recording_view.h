#pragma once

// A MainView that keeps the lists, labels, bars and buttons in memory and
// records every call, so tests can check both the outcome and the exact
// sequence a worker produced.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "main_view.h"

namespace varnel::testing {

class RecordingView : public MainView {
 public:
  void InsertAtEnd(int listId, const std::string& text) override;
  std::string FirstText(int listId) override;
  void DeleteFirst(int listId) override;
  int Count(int listId) override;
  void ResetContent(int listId) override;
  void SetText(int labelId, const std::string& text) override;
  void SetBarPos(int barId, int pos) override;
  void EnableButton(int buttonId, bool enabled) override;

  std::vector<std::string> List(int listId) const;
  std::string Text(int labelId) const;  // "" if never written
  int Bar(int barId) const;             // 0 if never set
  bool Enabled(int buttonId) const;     // true if never set (template state)

  // Every call as "Op(id[, arg])", e.g. "SetText(1029, Buffer1数据个数：1)".
  std::vector<std::string> calls;
  void ClearCalls() { calls.clear(); }
  // Calls recorded so far that change something (no Count/FirstText).
  std::vector<std::string> Changes() const;

 private:
  std::map<int, std::deque<std::string>> lists_;
  std::map<int, std::string> texts_;
  std::map<int, int> bars_;
  std::map<int, bool> buttons_;
};

}  // namespace varnel::testing
