#pragma once

// The widget of each kind of template control. Widget classes by kind:
// CaptionedGroupBox, QLabel (a static text or the application icon),
// QListWidget, QProgressBar, QPushButton, QRadioButton, QLineEdit,
// BrowseEdit, UpDown, QSlider. Placing, sizing and the texts' language are
// the dialog builder's (builder/dialog_builder.h).

#include "dialog_template.h"

class QButtonGroup;
class QDialog;
class QWidget;

namespace varnel::ui {

// A trackbar with tooltips tells its value while it is dragged, while the
// mouse rests on it and to a screen reader (as its accessible value),
// worded by this property of the slider: a QString with %1 for the value
// ("%1" when unset).
inline constexpr char kValueTipProperty[] = "varnelValueTip";

// The widget for `c` as a child of `dialog`, with the template's text.
// `radioGroup` is the exclusive group of the latest kGroupStart radio
// button; a radio button joins it unless it starts a group of its own.
QWidget* BuildControl(QDialog& dialog, const res::ControlSpec& c,
                      QButtonGroup*& radioGroup);

// True for the label that shows the application icon (kIcon): its pixmap
// is set once its size is known.
bool IsIconLabel(const QWidget* w);

}  // namespace varnel::ui
