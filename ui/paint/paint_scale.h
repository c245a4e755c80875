#pragma once

// How many device pixels one logical pixel covers where a painter paints:
// the screen's ratio for a window, the picture's for a picture, both
// together when a window is rendered into a picture (a screenshot at
// 200 %). 0 when the painter turns, shears or stretches one way only: a
// picture made ahead for such a painter would not land on whole pixels.

#include <QPainter>
#include <QTransform>

namespace varnel::ui {

inline qreal PaintScale(const QPainter& painter) {
  const QTransform t = painter.deviceTransform();
  if (t.type() > QTransform::TxScale || t.m11() != t.m22() || t.m11() <= 0)
    return 0;
  return t.m11();
}

}  // namespace varnel::ui
