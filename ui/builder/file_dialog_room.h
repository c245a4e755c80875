#pragma once

// Room for a path in the program's file dialogs. Qt opens its own file
// dialog at the size its layout asks for, which at a large display scale
// elides the folder and the name: a dialog given room here opens wide
// enough for a path of kPathRoomChars characters in its font, and tall
// enough for a list of kListRoomLines entries, as far as the screen allows.

class QFileDialog;

namespace varnel::ui {

inline constexpr int kPathRoomChars = 72;
inline constexpr int kListRoomLines = 16;

// Sizes `dialog` (before it is shown) so a path fits in its fields.
void GiveRoomForPaths(QFileDialog& dialog);

}  // namespace varnel::ui
