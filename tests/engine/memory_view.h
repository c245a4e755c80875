#pragma once

// The main window's controls kept in memory: the lists, labels, fill bars
// and buttons, each by its control ID. The tests' views derive from it and
// look at every call before it takes effect (to record it, stamp it or
// judge it) instead of each keeping the controls again.

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "main_view.h"

namespace varnel::testing {

class MemoryView : public MainView {
 public:
  enum class Op {
    kInsertAtEnd,
    kFirstText,
    kDeleteFirst,
    kCount,
    kResetContent,
    kSetText,
    kSetBarPos,
    kEnableButton,
  };
  // One call: the control it addresses, and its text (InsertAtEnd,
  // SetText) or number (SetBarPos's position, EnableButton's 1 or 0).
  struct Call {
    Op op;
    int id;
    const std::string& text;
    int number;
  };

  void InsertAtEnd(int listId, const std::string& text) final;
  std::string FirstText(int listId) final;
  void DeleteFirst(int listId) final;
  int Count(int listId) final;
  void ResetContent(int listId) final;
  void SetText(int labelId, const std::string& text) final;
  void SetBarPos(int barId, int pos) final;
  void EnableButton(int buttonId, bool enabled) final;

  std::vector<std::string> List(int listId) const;
  int Entries(int listId) const;
  std::string Text(int labelId) const;  // "" if never written
  int Bar(int barId) const;             // 0 if never set
  bool Enabled(int buttonId) const;     // true if never set (template state)

 protected:
  // Sees every call before it takes effect; false leaves the controls as
  // they are (FirstText and Count then answer "" and 0).
  virtual bool Saw(const Call& call) { return true; }
  // The first entry of a list, before a call changes it; "" if empty.
  std::string FrontOf(int listId) const;

 private:
  std::map<int, std::deque<std::string>> lists_;
  std::map<int, std::string> texts_;
  std::map<int, int> bars_;
  std::map<int, bool> buttons_;
};

}  // namespace varnel::testing
