/*
 * Writes each call the view receives as one line of text, in order of arrival, and can list those
 * lines without the calls that only read.
 */
#include "recording_view.h"

namespace varnel::testing {

bool RecordingView::Saw(const Call& c) {
  // Indexed by the value of Op, so the names must keep the order of the enum.
  static constexpr const char* kNames[] = {
      "InsertAtEnd", "FirstText", "DeleteFirst", "Count",
      "ResetContent", "SetText",  "SetBarPos",   "EnableButton"};
  std::string s = std::string(kNames[static_cast<int>(c.op)]) + "(" +
                  std::to_string(c.id);
  switch (c.op) {
    case Op::kInsertAtEnd:
    case Op::kSetText:
      s += ", " + c.text;
      break;
    case Op::kSetBarPos:
    case Op::kEnableButton:
      s += ", " + std::to_string(c.number);
      break;
    default:
      break;
  }
  calls.push_back(s + ")");
  return true;
}

// The match is at the start only, so a text argument containing "Count(" hides nothing.
std::vector<std::string> RecordingView::Changes() const {
  std::vector<std::string> out;
  for (const auto& c : calls)
    if (c.rfind("Count(", 0) != 0 && c.rfind("FirstText(", 0) != 0)
      out.push_back(c);
  return out;
}

}  // namespace varnel::testing
