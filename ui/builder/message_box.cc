#include "builder/message_box.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>
#include <QString>

#include "builder/source_text.h"

namespace varnel::ui {

namespace {

// The title bar of a window manager shows the caption beside up to three
// buttons; a box sized to a short text alone would have its caption cut.
constexpr int kTitleBarButtonWidth = 32;
constexpr int kTitleBarButtons = 3;

void KeepCaptionRoom(QMessageBox& box) {
  const int width =
      QFontMetrics(box.font()).horizontalAdvance(box.windowTitle()) +
      kTitleBarButtons * kTitleBarButtonWidth;
  if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
    grid->addItem(
        new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Minimum),
        grid->rowCount(), 0, 1, grid->columnCount());
  }
}

}  // namespace

void ShowNotice(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, Translated(kNoticeCaption), text,
                  QMessageBox::Ok, owner);
  KeepCaptionRoom(box);
  box.exec();
}

void ShowNotice(QWidget* owner, const char* utf8Text) {
  ShowNotice(owner, Translated(utf8Text));
}

bool AskYesNo(QWidget* owner, const char* utf8Text) {
  QMessageBox box(QMessageBox::NoIcon, Translated(kNoticeCaption),
                  Translated(utf8Text), QMessageBox::Yes | QMessageBox::No,
                  owner);
  KeepCaptionRoom(box);
  return box.exec() == QMessageBox::Yes;
}

}  // namespace varnel::ui
