#pragma once

// Turns a dialog template (resources/dialog_template.h) into widgets.
//
// Dialog units are converted to pixels from the dialog font's metrics, as
// the classic dialog manager does: one horizontal unit is a quarter of the
// average width of the Latin letters, one vertical unit an eighth of the
// font height. A dialog therefore keeps its proportions on any font and DPI.
// Where a template's texts need more room than these units give (a Chinese
// font draws its glyphs wider than its Latin letters), the units of that
// dialog grow until each text fits before the next control. Then a static
// text that is still too tall grows downwards into free room, and a group
// box reaches around the controls it holds.

#include <QFont>
#include <QRect>
#include <map>

#include "dialog_template.h"

class QDialog;
class QWidget;

namespace varnel::ui {

struct DialogUnitScale {
  double x = 0;  // pixels per horizontal dialog unit
  double y = 0;  // pixels per vertical dialog unit
};

// The dialog font at `pointSize`, with fallbacks that have Chinese glyphs.
QFont DialogFont(int pointSize);
DialogUnitScale ScaleForFont(const QFont& font);
// The rectangle whose edges are the rounded scaled edges of x, y, w, h.
QRect ToPixels(const DialogUnitScale& scale, int x, int y, int w, int h);
// The scale a dialog made by BuildDialog uses.
DialogUnitScale ScaleOf(const QDialog& dialog);

// A trackbar with tooltips shows its value while it is dragged, worded by
// this property of the slider: a QString with %1 for the value ("%1" when
// unset).
inline constexpr char kValueTipProperty[] = "varnelValueTip";

// The controls of a built dialog, by ID.
class ControlMap {
 public:
  QWidget* Find(int id) const;  // nullptr if absent
  template <typename T>
  T* Get(int id) const {
    return qobject_cast<T*>(Find(id));
  }
  void Add(int id, QWidget* w) { controls_[id] = w; }

 private:
  std::map<int, QWidget*> controls_;
};

// Builds every control of `t` as a child of `dialog` in template order (tab
// order), sets the caption, font and fixed size at the display scale (and
// again whenever it changes: builder/display_scale.h), and returns the
// controls that have an ID. Widget classes by kind: QGroupBox, QLabel,
// QListWidget, QProgressBar, QPushButton, QRadioButton, QLineEdit,
// BrowseEdit, UpDown, QSlider. The caption and texts are shown in the
// language in effect, and again, with the dialog laid out anew, whenever
// it changes (builder/source_text.h).
ControlMap BuildDialog(QDialog& dialog, const res::DialogTemplate& t);

}  // namespace varnel::ui
