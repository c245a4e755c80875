/*
 * Asks or tells the user something in a modal box without an icon, each call blocking until the
 * box is closed.
 */
#include "message_box.h"

#include <QMessageBox>
#include <QString>

namespace varnel::ui {

void ShowNotice(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kNoticeCaption), text,
                  QMessageBox::Ok, owner);
  box.exec();
}

void ShowNotice(QWidget* owner, const char* utf8Text) {
  ShowNotice(owner, QString::fromUtf8(utf8Text));
}

bool AskYesNo(QWidget* owner, const char* utf8Text) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(kNoticeCaption),
                  QString::fromUtf8(utf8Text),
                  QMessageBox::Yes | QMessageBox::No, owner);
  // Closing the box without choosing counts as No, so only Yes gives true.
  return box.exec() == QMessageBox::Yes;
}

}  // namespace varnel::ui
