#pragma once

// What a screen reader calls the controls that show no text of their own
// (lists, fill bars, edits, trackbars, spinners, the file field), by
// dialog template and control ID; controls with a text are named by it.
// The two arrows of every spinner and the file field's browse button are
// named once for all.

#include <QtGlobal>

namespace varnel::res {

// The name of control `controlId` of template `dialogId`; null if the
// control is named by its own text.
const char* AccessibleNameOf(int dialogId, int controlId);

inline constexpr const char* kStepUpName = QT_TRANSLATE_NOOP("Varnel", "增加");
inline constexpr const char* kStepDownName =
    QT_TRANSLATE_NOOP("Varnel", "减少");
inline constexpr const char* kBrowseName = QT_TRANSLATE_NOOP("Varnel", "浏览");

}  // namespace varnel::res
