#pragma once

// Lays a built dialog out at the current display scale, and again each
// time the scale or the language changes. Every control keeps its
// template rectangle in dialog units and each unit is the normal one times
// the scale, so the dialog keeps its shape and grows by exactly the scale;
// the texts, drawn at the font times the scale, keep the room they had. A
// new language may need more room than the last one: the normal units are
// worked out again for its texts.

#include <vector>

#include "dialog_template.h"

class QDialog;
class QWidget;

namespace varnel::ui {

// Lays `dialog` out now and whenever the display scale or the language
// changes, for as long as it lives. `widgets` are the controls of `t` as
// built, in template order; `t` is copied and need not outlive `dialog`.
void KeepLaidOut(QDialog& dialog, const res::DialogTemplate& t,
                 std::vector<QWidget*> widgets);

}  // namespace varnel::ui
