/*
 * Judges each call made on the in-memory window and keeps the books that show whether items are
 * lost or invented. Saw is the entry point: it counts the call, then checks it by its operation. A
 * worker's deletion enters the item's text as in flight, and a later insertion further down must
 * settle it. The per-text counts and the per-list sizes change together, and calls made inside a
 * command bypass this bookkeeping, except that a reset clears it.
 */
#include "stress_view.h"

#include "control_ids.h"

namespace varnel::stress {

namespace {

bool IsList(int id) {
  // The range test relies on the four list ids being consecutive.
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
  // Only the first violation is kept, since later ones may just follow from it.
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

void StressView::Placed(int listId, const std::string& text) {
  const std::vector<int> sources = SourcesOf(listId);
  bool found = sources.empty();  // Buffer1: Put makes the item
  for (int src : sources) {
    auto& held = inFlight_[src];
    auto it = held.find(text);
    if (it == held.end()) continue;
    // Equal texts are counted, not merged: a text taken twice can be placed twice, and a third
    // placement finds no entry and is a violation. Erasing at zero is what makes that lookup fail.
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

void StressView::Taken(int listId) {
  // Buffer4 is the last list, so its items are counted as consumed instead of waiting for a
  // placement.
  if (listId == kBuffer4List) {
    ++consumedEntries_;
  } else {
    // Needs the entry still at the front, so this must run before the deletion takes effect.
    ++inFlight_[listId][FrontOf(listId)];
    ++inFlightSize_[listId];
  }
}

bool StressView::Saw(const Call& c) {
  CountCall();
  switch (c.op) {
    case Op::kInsertAtEnd:
      if (!WorkerList(c.id, "InsertAtEnd")) return false;
      if (!inCommand_) Placed(c.id, c.text);
      return true;
    case Op::kFirstText:
      if (!WorkerList(c.id, "FirstText")) return false;
      if (Entries(c.id) == 0 && !inCommand_)
        Violation("a worker read the first entry of empty list " +
                  std::to_string(c.id));
      return true;
    case Op::kDeleteFirst:
      if (!WorkerList(c.id, "DeleteFirst")) return false;
      // An empty list refuses the deletion for a command too, but only a worker's attempt is a
      // violation.
      if (Entries(c.id) == 0) {
        if (!inCommand_)
          Violation("a worker deleted from empty list " + std::to_string(c.id));
        return false;
      }
      if (!inCommand_) Taken(c.id);
      return true;
    case Op::kCount:
      return WorkerList(c.id, "Count");
    case Op::kResetContent:
      if (!inCommand_)
        Violation("a worker emptied list " + std::to_string(c.id));
      // Items lost by transfers that End cut short are forgotten with the
      // list.
      inFlight_[c.id].clear();
      // Must be cleared along with the texts, or InFlightFrom would report items no longer held.
      inFlightSize_[c.id] = 0;
      if (c.id == kBuffer1List) placedIntoFirst_.clear();
      if (c.id == kBuffer4List) consumedEntries_ = 0;
      return true;
    case Op::kSetText:
      return true;
    case Op::kSetBarPos:
      // Applies to commands as well as workers; 0 and 100 are both allowed.
      if (c.number < 0 || c.number > 100)
        Violation("fill bar " + std::to_string(c.id) + " set to " +
                  std::to_string(c.number));
      return true;
    case Op::kEnableButton:
      if (!inCommand_)
        Violation("a worker changed button " + std::to_string(c.id));
      return true;
  }
  return true;
}

std::size_t StressView::InFlightFrom(int sourceList) const {
  // A list nothing was taken from has no entry, which counts as zero.
  auto it = inFlightSize_.find(sourceList);
  return it == inFlightSize_.end() ? 0 : it->second;
}

}  // namespace varnel::stress
