#pragma once

// The program's own message boxes: caption "提示", no icon, modal and
// owned by the dialog that asks.

#include <QtGlobal>

class QString;
class QWidget;

namespace varnel::ui {

inline constexpr const char* kNoticeCaption =
    QT_TRANSLATE_NOOP("Varnel", "提示");

// A single OK button.
void ShowNotice(QWidget* owner, const char* utf8Text);
void ShowNotice(QWidget* owner, const QString& text);

// Yes and No; true only for Yes.
bool AskYesNo(QWidget* owner, const char* utf8Text);

}  // namespace varnel::ui
