#include "stress_view.h"

#include "control_ids.h"

namespace varnel::stress {

namespace {

bool IsList(int id) {
  return id >= kBuffer1List && id <= kBuffer4List;
}

// The lists a worker may have taken an item from before placing it into
// `listId`.
std::vector<int> SourcesOf(int listId) {
  switch (listId) {
    case kBuffer2List:
    case kBuffer3List:
      return {kBuffer1List};
    case kBuffer4List:
      return {kBuffer2List, kBuffer3List};
    default:
      return {};
  }
}

}  // namespace

void StressView::Violation(const std::string& what) {
  if (violation_.empty()) violation_ = what;
}

void StressView::CountCall() {
  if (inCommand_) return;
  ++workerCalls_;
  const std::int32_t running = state_.runningThreads.load();
  const std::int32_t total = state_.totalThreads.load();
  if (running < 0 || running > total)
    Violation("runningThreads " + std::to_string(running) + " outside 0.." +
              std::to_string(total) + " during a view call");
}

bool StressView::WorkerList(int listId, const char* op) {
  if (inCommand_ || IsList(listId)) return true;
  Violation(std::string(op) + " on unbound list " + std::to_string(listId));
  return false;
}

void StressView::InsertAtEnd(int listId, const std::string& text) {
  CountCall();
  if (!WorkerList(listId, "InsertAtEnd")) return;
  if (!inCommand_) {
    const std::vector<int> sources = SourcesOf(listId);
    bool found = sources.empty();  // Buffer1: Put makes the item
    for (int src : sources) {
      auto& held = inFlight_[src];
      auto it = held.find(text);
      if (it == held.end()) continue;
      if (--it->second == 0) held.erase(it);
      --inFlightSize_[src];
      found = true;
      break;
    }
    if (!found)
      Violation("item \"" + text.substr(0, 40) + "\" placed into list " +
                std::to_string(listId) + " was never taken from a source");
    if (listId == kBuffer1List && !text.empty()) ++placedIntoFirst_[text];
  }
  lists_[listId].push_back(text);
}

std::string StressView::FirstText(int listId) {
  CountCall();
  if (!WorkerList(listId, "FirstText")) return {};
  auto& l = lists_[listId];
  if (l.empty()) {
    if (!inCommand_)
      Violation("a worker read the first entry of empty list " +
                std::to_string(listId));
    return {};
  }
  return l.front();
}

void StressView::DeleteFirst(int listId) {
  CountCall();
  if (!WorkerList(listId, "DeleteFirst")) return;
  auto& l = lists_[listId];
  if (l.empty()) {
    if (!inCommand_)
      Violation("a worker deleted from empty list " + std::to_string(listId));
    return;
  }
  if (!inCommand_) {
    if (listId == kBuffer4List) {
      ++consumedEntries_;
    } else {
      ++inFlight_[listId][l.front()];
      ++inFlightSize_[listId];
    }
  }
  l.pop_front();
}

int StressView::Count(int listId) {
  CountCall();
  if (!WorkerList(listId, "Count")) return 0;
  return static_cast<int>(lists_[listId].size());
}

void StressView::ResetContent(int listId) {
  CountCall();
  if (!inCommand_) Violation("a worker emptied list " + std::to_string(listId));
  lists_[listId].clear();
  // Items lost by transfers that End cut short are forgotten with the list.
  inFlight_[listId].clear();
  inFlightSize_[listId] = 0;
  if (listId == kBuffer1List) placedIntoFirst_.clear();
  if (listId == kBuffer4List) consumedEntries_ = 0;
}

void StressView::SetText(int labelId, const std::string& text) {
  CountCall();
  texts_[labelId] = text;
}

void StressView::SetBarPos(int barId, int pos) {
  CountCall();
  if (pos < 0 || pos > 100)
    Violation("fill bar " + std::to_string(barId) + " set to " +
              std::to_string(pos));
  bars_[barId] = pos;
}

void StressView::EnableButton(int buttonId, bool enabled) {
  CountCall();
  if (!inCommand_)
    Violation("a worker changed button " + std::to_string(buttonId));
  buttons_[buttonId] = enabled;
}

int StressView::Entries(int listId) const {
  auto it = lists_.find(listId);
  return it == lists_.end() ? 0 : static_cast<int>(it->second.size());
}

std::vector<std::string> StressView::List(int listId) const {
  auto it = lists_.find(listId);
  if (it == lists_.end()) return {};
  return {it->second.begin(), it->second.end()};
}

std::string StressView::Text(int labelId) const {
  auto it = texts_.find(labelId);
  return it == texts_.end() ? std::string() : it->second;
}

bool StressView::Enabled(int buttonId) const {
  auto it = buttons_.find(buttonId);
  return it == buttons_.end() || it->second;
}

std::size_t StressView::InFlightFrom(int sourceList) const {
  auto it = inFlightSize_.find(sourceList);
  return it == inFlightSize_.end() ? 0 : it->second;
}

}  // namespace varnel::stress
