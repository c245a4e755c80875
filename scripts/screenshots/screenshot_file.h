#pragma once

// Writing a widget as a PNG file, for the screenshot programs of the
// documentation: prints the file and its size, or why it could not.

#include <QPixmap>
#include <QString>
#include <QWidget>
#include <cstdio>

namespace varnel::ui {

inline bool SaveScreenshot(QWidget& w, const QString& path) {
  const QPixmap pm = w.grab();
  if (!pm.save(path, "PNG")) {
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
  }
  std::printf("%s: %dx%d\n", qPrintable(path), pm.width(), pm.height());
  return true;
}

}  // namespace varnel::ui
