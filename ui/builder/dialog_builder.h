#pragma once

// Turns a dialog template (resources/dialog_template.h) into widgets: the
// one function every template-made window is built by. Its parts, one job
// each: the widget of each kind (builder/control_factory.h), dialog units
// (builder/dialog_units.h), texts fitted into their controls
// (builder/text_fit.h), the layout kept at the display scale and language
// (builder/template_layout.h), the Tab order (builder/tab_order.h) and the
// Enter key (builder/dialog_keys.h).

#include <QObject>
#include <map>

#include "builder/control_factory.h"
#include "builder/dialog_units.h"
#include "dialog_template.h"

class QDialog;
class QWidget;

namespace varnel::ui {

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

// Builds every control of `t` as a child of `dialog` in template order (z
// order; Tab goes in reading order: builder/tab_order.h), sets the caption,
// font and fixed size at the display scale (and again whenever it changes:
// builder/display_scale.h), and returns the controls that have an ID. The
// caption and texts are shown in the language in effect, and again, with the
// dialog laid out anew, whenever it changes (builder/source_text.h).
ControlMap BuildDialog(QDialog& dialog, const res::DialogTemplate& t);

}  // namespace varnel::ui
