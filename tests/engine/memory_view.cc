/*
 * Keeps each control's state in a map by ID and puts every MainView call through one gate: the
 * call is packed into a Call and shown to Saw, and only a true answer lets it touch or read the
 * maps. The const readers used by tests skip Saw, so looking at a control is never itself seen as
 * a call. They search with find, so asking about an unknown ID adds no entry.
 */
#include "memory_view.h"

namespace varnel::testing {

namespace {
// Call holds its text by reference; the calls that carry no text all refer to this string, which
// outlives them.
const std::string kNoText;
}  // namespace

void MemoryView::InsertAtEnd(int listId, const std::string& text) {
  if (Saw({Op::kInsertAtEnd, listId, text, 0})) lists_[listId].push_back(text);
}

std::string MemoryView::FirstText(int listId) {
  if (!Saw({Op::kFirstText, listId, kNoText, 0})) return std::string();
  return FrontOf(listId);
}

void MemoryView::DeleteFirst(int listId) {
  if (!Saw({Op::kDeleteFirst, listId, kNoText, 0})) return;
  auto& l = lists_[listId];
  // pop_front on an empty deque is undefined, so deleting from an empty list does nothing.
  if (!l.empty()) l.pop_front();
}

int MemoryView::Count(int listId) {
  if (!Saw({Op::kCount, listId, kNoText, 0})) return 0;
  return Entries(listId);
}

void MemoryView::ResetContent(int listId) {
  if (Saw({Op::kResetContent, listId, kNoText, 0})) lists_[listId].clear();
}

void MemoryView::SetText(int labelId, const std::string& text) {
  if (Saw({Op::kSetText, labelId, text, 0})) texts_[labelId] = text;
}

void MemoryView::SetBarPos(int barId, int pos) {
  if (Saw({Op::kSetBarPos, barId, kNoText, pos})) bars_[barId] = pos;
}

void MemoryView::EnableButton(int buttonId, bool enabled) {
  if (Saw({Op::kEnableButton, buttonId, kNoText, enabled ? 1 : 0}))
    buttons_[buttonId] = enabled;
}

std::vector<std::string> MemoryView::List(int listId) const {
  auto it = lists_.find(listId);
  if (it == lists_.end()) return {};
  return {it->second.begin(), it->second.end()};
}

int MemoryView::Entries(int listId) const {
  auto it = lists_.find(listId);
  return it == lists_.end() ? 0 : static_cast<int>(it->second.size());
}

std::string MemoryView::FrontOf(int listId) const {
  auto it = lists_.find(listId);
  return it == lists_.end() || it->second.empty() ? std::string()
                                                  : it->second.front();
}

std::string MemoryView::Text(int labelId) const {
  auto it = texts_.find(labelId);
  return it == texts_.end() ? std::string() : it->second;
}

int MemoryView::Bar(int barId) const {
  auto it = bars_.find(barId);
  return it == bars_.end() ? 0 : it->second;
}

bool MemoryView::Enabled(int buttonId) const {
  auto it = buttons_.find(buttonId);
  return it == buttons_.end() || it->second;
}

}  // namespace varnel::testing
