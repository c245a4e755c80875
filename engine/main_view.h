#pragma once

// The main-window controls the engine writes: the four buffer lists, the
// fill bars, the labels and the command buttons, each addressed by its
// control ID (control_ids.h).
//
// Every operation is synchronous: its effect is complete when it returns.
// An implementation is used from the window thread only; workers reach it
// through ViewProxy, which carries each call over to the window thread.
// The lists are the buffers' storage: an item is in a buffer exactly while
// it is an entry of that buffer's list.

#include <string>

namespace varnel {

class MainView {
 public:
  virtual ~MainView() = default;

  // Lists (texts are UTF-8).
  virtual void InsertAtEnd(int listId, const std::string& text) = 0;
  // The whole text of the first entry; empty if the list is empty.
  virtual std::string FirstText(int listId) = 0;
  // Removes the first entry, if any; the others move up by one.
  virtual void DeleteFirst(int listId) = 0;
  virtual int Count(int listId) = 0;
  virtual void ResetContent(int listId) = 0;

  // Replaces a label's whole text.
  virtual void SetText(int labelId, const std::string& text) = 0;
  // Moves a fill bar (range 0..100).
  virtual void SetBarPos(int barId, int pos) = 0;
  virtual void EnableButton(int buttonId, bool enabled) = 0;
};

}  // namespace varnel
