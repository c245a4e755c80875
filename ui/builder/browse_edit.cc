/*
 * Puts a trailing button into a line edit that runs a modal file dialog and writes the chosen path
 * back. The constructor connects the button to Browse, which seeds the dialog from the current
 * text and, once accepted, sets the text before emitting fileChosen, so a slot already sees the
 * new path in the field. Cancelling leaves the text as it was. Native or Qt dialog is one static
 * flag shared by all instances and read at each Browse.
 */
#include "builder/browse_edit.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QPixmap>

#include "accessible_names.h"
#include "builder/file_dialog_room.h"
#include "builder/source_text.h"

namespace varnel::ui {

bool BrowseEdit::useNativeDialog_ = true;

namespace {

// The "..." face of the browse button, drawn so it needs no icon theme.
QIcon BrowseIcon() {
  QIcon icon;
  for (int size : {16, 24, 32}) {
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
      QPixmap pm(size, size);
      pm.fill(Qt::transparent);
      QPainter p(&pm);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(mode == QIcon::Normal ? QColor(0x30, 0x30, 0x30)
                                       : QColor(0xa0, 0xa0, 0xa0));
      // At size 24 the radius is 2 and the three dots are centred at x = 6, 12 and 18, a little
      // below the middle.
      const qreal r = size / 12.0;
      for (int i = -1; i <= 1; ++i)
        p.drawEllipse(QPointF(size / 2.0 + i * size / 4.0, size * 0.62), r, r);
      // Painting ends before the pixmap is handed to the icon, since p itself lives until the end
      // of the loop body.
      p.end();
      icon.addPixmap(pm, mode);
    }
  }
  return icon;
}

}  // namespace

BrowseEdit::BrowseEdit(QWidget* parent) : QLineEdit(parent) {
  browseAction_ = addAction(BrowseIcon(), QLineEdit::TrailingPosition);
  // The button shows only "..."; its text names it to a screen reader.
  ShowText(*browseAction_, res::kBrowseName);
  browseAction_->setToolTip(Translated(res::kBrowseName));
  browseAction_->setObjectName(QStringLiteral("browseAction"));
  connect(browseAction_, &QAction::triggered, this, &BrowseEdit::Browse);
  connect(this, &QLineEdit::returnPressed, this, &BrowseEdit::enterPressed);
}

void BrowseEdit::SetUseNativeDialog(bool native) {
  useNativeDialog_ = native;
}

void BrowseEdit::Browse() {
  // Start from the field's text: its folder, and the file name if any.
  const QString current = text();
  QString dir;
  QString file;
  if (!current.isEmpty()) {
    const QFileInfo info(current);
    // An existing folder is opened itself. Other text is split whether or not the file exists:
    // "/a/b.txt" gives dir "/a" and file "b.txt".
    if (info.isDir()) {
      dir = info.absoluteFilePath();
    } else {
      dir = info.absolutePath();
      file = info.fileName();
    }
  }
  QFileDialog dialog(this, QString(), dir);
  dialog.setObjectName(QStringLiteral("browseFileDialog"));
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  if (!useNativeDialog_)
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
  if (!file.isEmpty()) dialog.selectFile(file);
  GiveRoomForPaths(dialog);
  if (dialog.exec() != QDialog::Accepted) return;
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return;
  const QString path =
      QDir::toNativeSeparators(QFileInfo(files.first()).absoluteFilePath());
  setText(path);
  Q_EMIT fileChosen(path);
}

void BrowseEdit::changeEvent(QEvent* e) {
  // The browse button is enabled and disabled with the field.
  if (e->type() == QEvent::EnabledChange)
    browseAction_->setEnabled(isEnabled());
  QLineEdit::changeEvent(e);
}

}  // namespace varnel::ui
