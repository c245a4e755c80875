#pragma once

// The program's style (a FastPaintStyle over Fusion) for the whole
// application, for the length of a test, and Qt's Fusion again after it,
// so the tests after it see the style the other tests are written for.

#include <QApplication>

#include "paint/fast_paint_style.h"

namespace varnel::testing {

class ScopedProgramStyle {
 public:
  ScopedProgramStyle() {
    QApplication::setStyle(new ui::FastPaintStyle(QStringLiteral("fusion")));
  }
  ~ScopedProgramStyle() { QApplication::setStyle(QStringLiteral("fusion")); }
  ScopedProgramStyle(const ScopedProgramStyle&) = delete;
  ScopedProgramStyle& operator=(const ScopedProgramStyle&) = delete;
};

}  // namespace varnel::testing
