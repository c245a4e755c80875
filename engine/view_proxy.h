#pragma once

// The MainView a worker uses: every operation is carried over to the window
// thread and carried out there while the worker waits (Env::
// CallOnWindowThread), so the worker may call it while it holds buffer locks.
// A worker stopped meanwhile never sees its call carried out.

#include "main_view.h"
#include "port/env.h"

namespace varnel {

class ViewProxy final : public MainView {
 public:
  ViewProxy(port::Env& env, MainView& target) : env_(env), target_(target) {}

  void InsertAtEnd(int listId, const std::string& text) override;
  std::string FirstText(int listId) override;
  void DeleteFirst(int listId) override;
  int Count(int listId) override;
  void ResetContent(int listId) override;
  void SetText(int labelId, const std::string& text) override;
  void SetBarPos(int barId, int pos) override;
  void EnableButton(int buttonId, bool enabled) override;

 private:
  port::Env& env_;
  MainView& target_;
};

}  // namespace varnel
