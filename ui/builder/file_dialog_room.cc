#include "builder/file_dialog_room.h"

#include <QFileDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <algorithm>

namespace varnel::ui {

namespace {

// The characters a path is made of, for the width of an average one.
constexpr char kPathCharacters[] =
    "abcdefghijklmnopqrstuvwxyz/ABCDEFGHIJKLMNOPQRSTUVWXYZ-0123456789_.";

}  // namespace

void GiveRoomForPaths(QFileDialog& dialog) {
  dialog.ensurePolished();
  const QSize hint = dialog.sizeHint();
  // Qt's own dialog names its file name field; the field takes what the
  // dialog gains in width.
  const auto* name =
      dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
  const QFontMetrics fm(name ? name->font() : dialog.font());
  const QString sample = QString::fromLatin1(kPathCharacters);
  const int path = fm.horizontalAdvance(sample) * kPathRoomChars /
                   static_cast<int>(sample.size());
  const int field = name ? name->sizeHint().width() : hint.width() / 2;
  const int width = std::max(hint.width(), hint.width() - field + path);
  const int height =
      std::max(hint.height(), fm.lineSpacing() * (kListRoomLines + 8));
  const QScreen* screen =
      dialog.screen() ? dialog.screen() : QGuiApplication::primaryScreen();
  QSize size(width, height);
  if (screen != nullptr)
    size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
  dialog.resize(size);
}

}  // namespace varnel::ui
