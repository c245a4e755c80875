#pragma once

// Dialog units, the measure of every position and size in a dialog
// template, and the dialog font they come from.
//
// Units are converted to pixels from the dialog font's metrics, as the
// classic dialog manager does: one horizontal unit is a quarter of the
// average width of the Latin letters, one vertical unit an eighth of the
// font height. A dialog therefore keeps its proportions on any font and DPI.

#include <QFont>
#include <QRect>

class QDialog;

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

// The scale a dialog made by BuildDialog lays itself out with now (the
// display scale included), as SetScaleOf last recorded it.
DialogUnitScale ScaleOf(const QDialog& dialog);
void SetScaleOf(QDialog& dialog, const DialogUnitScale& scale);

}  // namespace varnel::ui
