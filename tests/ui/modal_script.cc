#include "modal_script.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace varnel::ui::testing {

namespace {

// Zero-time polls a step may wait for its widget before the script gives
// up. A modal widget is shown before its loop runs timers, so a handful is
// plenty; the margin covers loops that are just ending.
constexpr int kMaxMisses = 200;

}  // namespace

ModalScript& ModalScript::On(QString what, Match match, Action action) {
  steps_.push_back({std::move(what), std::move(match), std::move(action)});
  return *this;
}

ModalScript& ModalScript::OnDialog(const QString& title, Action action) {
  return On(
      QStringLiteral("dialog \"%1\"").arg(title),
      [title](QWidget* w) {
        return qobject_cast<QDialog*>(w) && w->windowTitle() == title;
      },
      std::move(action));
}

ModalScript& ModalScript::OnBox(const QString& title, const QString& text,
                                QMessageBox::StandardButton button) {
  return On(
      QStringLiteral("message box \"%1\": \"%2\"").arg(title, text),
      [title](QWidget* w) {
        return qobject_cast<QMessageBox*>(w) && w->windowTitle() == title;
      },
      [this, text, button](QWidget* w) {
        auto* box = static_cast<QMessageBox*>(w);
        boxes_ << box->text();
        EXPECT_EQ(box->text().toStdString(), text.toStdString());
        QAbstractButton* b = box->button(button);
        ASSERT_NE(b, nullptr) << "the box has no such button";
        b->click();
      });
}

ModalScript& ModalScript::OnNotice(const QString& text,
                                   QMessageBox::StandardButton button) {
  return OnBox(QStringLiteral("提示"), text, button);
}

ModalScript& ModalScript::OnAnyBox(std::function<void(QMessageBox*)> action) {
  return On(
      QStringLiteral("a message box"),
      [](QWidget* w) {
        return qobject_cast<QMessageBox*>(w) && w->isVisible();
      },
      [action = std::move(action)](QWidget* w) {
        action(static_cast<QMessageBox*>(w));
      });
}

void ModalScript::Start() {
  QTimer::singleShot(0, [this] { Poll(); });
}

void ModalScript::Poll() {
  if (steps_.empty() || failed_) return;
  QWidget* active = QApplication::activeModalWidget();
  Step& step = steps_.front();
  if (!active || !step.match(active)) {
    if (++misses_ < kMaxMisses) {
      QTimer::singleShot(0, [this] { Poll(); });
      return;
    }
    failed_ = true;
    ADD_FAILURE() << "expected " << step.what.toStdString() << ", found "
                  << (active ? active->metaObject()->className() +
                                   std::string(" \"") +
                                   active->windowTitle().toStdString() + "\""
                             : std::string("no modal widget"));
    // Every modal dialog ends, the ones beneath too, and without its own
    // reject(), which may ask again: the blocking call returns.
    for (QWidget* w : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<QDialog*>(w);
      if (dialog && dialog->isVisible() && dialog->isModal())
        dialog->done(QDialog::Rejected);
    }
    return;
  }
  misses_ = 0;
  const Step current = std::move(step);
  steps_.pop_front();
  if (!steps_.empty()) QTimer::singleShot(0, [this] { Poll(); });
  current.action(active);
}

QWidget* Control(QWidget* dialog, int id) {
  // Controls are direct children; a nested dialog's are not this dialog's.
  return dialog->findChild<QWidget*>(QStringLiteral("idc_%1").arg(id),
                                     Qt::FindDirectChildrenOnly);
}

void Click(QWidget* dialog, int id) {
  auto* button = qobject_cast<QAbstractButton*>(Control(dialog, id));
  ASSERT_NE(button, nullptr) << "no button " << id;
  button->click();
}

}  // namespace varnel::ui::testing
