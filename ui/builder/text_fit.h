#pragma once

// Fitting a template's texts into its controls. Where a template's texts
// need more room than the font's dialog units give (a Chinese font draws
// its glyphs wider than its Latin letters), the units of that dialog grow
// until each text fits before the next control. Then, once the controls
// are placed, a static text that is still too tall grows downwards into
// free room, and a group box reaches around the controls it holds.

#include <vector>

#include "builder/dialog_units.h"
#include "dialog_template.h"

class QDialog;
class QWidget;

namespace varnel::ui {

// How large a dialog unit of `t` must be, starting from `scale`, so that
// every text of `t` fits the room its control has: a static text on one
// line before the next control (unless it wraps within its own
// rectangle), a button's or radio button's text inside the style's
// margins, a line of text in an edit. `widgets` are the controls of `t`
// as built, in template order, with their texts and fonts.
DialogUnitScale TextScale(const res::DialogTemplate& t,
                          const std::vector<QWidget*>& widgets,
                          DialogUnitScale scale);

// A static text taller than its control grows downwards as far as the
// controls below it and the frame it sits in allow.
void GrowLabelsToTheirText(QDialog& dialog,
                           const std::vector<QWidget*>& widgets);

// A group box reaches around every control whose middle lies in it, so
// that each lies inside the frame and below the title.
void FitGroupBoxesToTheirControls(const std::vector<QWidget*>& widgets);

}  // namespace varnel::ui
