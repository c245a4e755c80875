#pragma once

// The templates of the main window and the About box as data, and the
// commands of the main window's system menu.

#include "dialog_template.h"

namespace varnel::res {

inline constexpr int kAboutBoxId = 100;
inline constexpr int kMainWindowId = 102;

// The command the About item sends; RunMenuCommand compares a command's
// bits above the low four with it.
inline constexpr unsigned kAboutCommand = 0x0010;
// The command that opens the inspector "线程观察" (also Ctrl+I).
inline constexpr unsigned kInspectorCommand = 0x0020;

// The main window: "Varnel", 386 x 224 dialog units, 35 controls.
extern const DialogTemplate kMainDialogTemplate;
// The About box: "关于 Varnel", 170 x 62 dialog units, 3 controls.
extern const DialogTemplate kAboutDialogTemplate;

}  // namespace varnel::res
