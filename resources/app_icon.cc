/*
 * Registers the compiled-in resources once, then builds the icon from whichever PNG sizes they
 * contain.
 */
#include "app_icon.h"

#include <QFile>
#include <QString>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitVarnelQrc() {
  Q_INIT_RESOURCE(varnel);
}

namespace varnel::res {

void InitResources() {
  // The static's initialiser runs once, even if several threads call this first.
  static const bool done = [] {
    InitVarnelQrc();
    return true;
  }();
  (void)done;
}

QIcon AppIcon() {
  InitResources();
  QIcon icon;
  for (int size : {16, 24, 32, 48, 256}) {
    const QString path = QStringLiteral(":/icons/varnel-%1.png").arg(size);
    if (QFile::exists(path)) icon.addFile(path, QSize(size, size));
  }
  return icon;
}

}  // namespace varnel::res
