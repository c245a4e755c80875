#pragma once

// The order Tab walks a dialog's controls in: the order the eye reads
// them, not the order the template lists them. Each group box is read as
// a whole where it stands, and a control outside any box on its own;
// boxes and loose controls are read in rows from the top, each row from
// the left, and so are the controls inside a box. Controls whose middles
// lie within each other's height share a row.

#include <vector>

#include "dialog_template.h"

class QWidget;

namespace varnel::ui {

// Indexes of the controls of `t` in reading order (group boxes left out).
std::vector<int> ReadingOrder(const res::DialogTemplate& t);

// Chains `widgets` (the controls of `t` as built, in template order) for
// Tab in reading order. Which of them take the focus is theirs to say.
void ChainTabsInReadingOrder(const res::DialogTemplate& t,
                             const std::vector<QWidget*>& widgets);

}  // namespace varnel::ui
