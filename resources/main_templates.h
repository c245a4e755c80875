#pragma once

// Dialog templates 100 (About box) and 102 (main window) as data, and the
// resource IDs the main window and About box use.

#include "dialog_template.h"

namespace varnel::res {

inline constexpr int kAboutBoxId = 100;
inline constexpr int kMainWindowId = 102;
inline constexpr int kAppIconId = 128;  // the application icon

// The command the About item sends; RunMenuCommand compares a command's
// bits above the low four with it.
inline constexpr unsigned kAboutCommand = 0x0010;
// The command that opens the inspector "线程观察" (also Ctrl+I).
inline constexpr unsigned kInspectorCommand = 0x0020;

// Control IDs of the dialog base: the OK and Cancel commands.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// Template 102: "Varnel", 386 x 224 dialog units, 35 controls.
extern const DialogTemplate kMainDialogTemplate;
// Template 100: "关于 Varnel", 170 x 62 dialog units, 3 controls.
extern const DialogTemplate kAboutDialogTemplate;

}  // namespace varnel::res
