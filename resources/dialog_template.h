#pragma once

// Dialog templates as data: a dialog's caption, size and font, and a table
// of its controls with kind, ID, initial text, position and size in dialog
// units. One function of the front end (ui/dialog_builder.h) turns a
// template into widgets; handlers find controls by ID. The texts are
// Chinese, marked with QT_TRANSLATE_NOOP (context "Varnel") for the English
// catalog; the builder shows them in the language in effect.

#include <span>

namespace varnel::res {

enum class ControlKind {
  kGroupBox,
  kStatic,          // left-aligned text
  kStaticNoPrefix,  // text shown as is ("&" is not a mnemonic)
  kIcon,            // the application icon
  kListBox,
  kProgressBar,  // style kVertical for a vertical bar
  kPushButton,
  kDefPushButton,  // the default button
  kRadioButton,    // style kGroupStart begins a new group
  kEdit,
  kBrowseEdit,  // an edit with a browse button at its right end
  kUpDown,      // an up-down spinner without a buddy
  kTrackbar,    // horizontal slider
};

enum Style : unsigned {
  kNone = 0,
  kVertical = 1u << 0,
  kGroupStart = 1u << 1,
  kNumber = 1u << 2,    // edit accepting digits only
  kTooltips = 1u << 3,  // trackbar shows its value while dragged
  kDisabled = 1u << 4,
};

inline constexpr int kNoId = -1;

// The OK and Cancel commands of every dialog: a push button with one of
// these IDs ends its dialog (accept / reject, which a dialog class may
// override).
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

struct ControlSpec {
  ControlKind kind;
  int id;            // kNoId for controls nobody addresses
  const char* text;  // UTF-8; "" for none
  int x, y, w, h;    // dialog units
  unsigned style = kNone;
};

struct DialogTemplate {
  int id;
  const char* caption;  // UTF-8
  int width, height;    // dialog units
  int pointSize;        // of the dialog font
  std::span<const ControlSpec> controls;
};

}  // namespace varnel::res
