#pragma once

// Where two pictures first differ, for tests that compare a fast way of
// painting with the standard one pixel for pixel.

#include <QImage>
#include <string>

namespace varnel::ui {

// "" when `a` and `b` are the same size and every pixel is the same;
// otherwise "sizes differ" or the first differing pixel, "pixel x,y".
inline std::string FirstDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return "sizes differ";
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        return "pixel " + std::to_string(x) + "," + std::to_string(y);
  return "";
}

}  // namespace varnel::ui
