#include "recording_view.h"

namespace varnel::testing {

namespace {
std::string Call(const char* op, int id, const std::string& arg) {
  return std::string(op) + "(" + std::to_string(id) + ", " + arg + ")";
}
std::string Call(const char* op, int id) {
  return std::string(op) + "(" + std::to_string(id) + ")";
}
}  // namespace

void RecordingView::InsertAtEnd(int listId, const std::string& text) {
  calls.push_back(Call("InsertAtEnd", listId, text));
  lists_[listId].push_back(text);
}

std::string RecordingView::FirstText(int listId) {
  calls.push_back(Call("FirstText", listId));
  auto& l = lists_[listId];
  return l.empty() ? std::string() : l.front();
}

void RecordingView::DeleteFirst(int listId) {
  calls.push_back(Call("DeleteFirst", listId));
  auto& l = lists_[listId];
  if (!l.empty()) l.pop_front();
}

int RecordingView::Count(int listId) {
  calls.push_back(Call("Count", listId));
  return static_cast<int>(lists_[listId].size());
}

void RecordingView::ResetContent(int listId) {
  calls.push_back(Call("ResetContent", listId));
  lists_[listId].clear();
}

void RecordingView::SetText(int labelId, const std::string& text) {
  calls.push_back(Call("SetText", labelId, text));
  texts_[labelId] = text;
}

void RecordingView::SetBarPos(int barId, int pos) {
  calls.push_back(Call("SetBarPos", barId, std::to_string(pos)));
  bars_[barId] = pos;
}

void RecordingView::EnableButton(int buttonId, bool enabled) {
  calls.push_back(Call("EnableButton", buttonId, enabled ? "1" : "0"));
  buttons_[buttonId] = enabled;
}

std::vector<std::string> RecordingView::List(int listId) const {
  auto it = lists_.find(listId);
  if (it == lists_.end()) return {};
  return {it->second.begin(), it->second.end()};
}

std::string RecordingView::Text(int labelId) const {
  auto it = texts_.find(labelId);
  return it == texts_.end() ? std::string() : it->second;
}

int RecordingView::Bar(int barId) const {
  auto it = bars_.find(barId);
  return it == bars_.end() ? 0 : it->second;
}

bool RecordingView::Enabled(int buttonId) const {
  auto it = buttons_.find(buttonId);
  return it == buttons_.end() ? true : it->second;
}

std::vector<std::string> RecordingView::Changes() const {
  std::vector<std::string> out;
  for (const auto& c : calls)
    if (c.rfind("Count(", 0) != 0 && c.rfind("FirstText(", 0) != 0)
      out.push_back(c);
  return out;
}

}  // namespace varnel::testing
