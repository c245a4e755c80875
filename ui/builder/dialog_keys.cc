/*
 * Gives a dialog its Enter handling through an event filter and ties its command buttons to accept
 * and reject. SetUpCommandButton marks the default button, which the filter later looks up among
 * the dialog's children at each key press.
 */
#include "builder/dialog_keys.h"

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

#include "dialog_template.h"

namespace varnel::ui {

namespace {

// The key reaches this filter only if the focused control did not take it.
class DialogKeys final : public QObject {
 public:
  explicit DialogKeys(QDialog& dialog) : QObject(&dialog), dialog_(dialog) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != &dialog_ || e->type() != QEvent::KeyPress) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    if (ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter) return false;
    // Enter on the number pad carries KeypadModifier and still counts; with Ctrl, Shift or Alt the
    // key passes on unhandled.
    if (ke->modifiers() & ~Qt::KeypadModifier) return false;
    if (auto* focused = qobject_cast<QPushButton*>(dialog_.focusWidget());
        focused && focused->window() == &dialog_) {
      // A disabled focused button still consumes the key, so Enter does not move on to the default
      // button.
      if (focused->isEnabled()) focused->click();
      return true;
    }
    for (QPushButton* pb : dialog_.findChildren<QPushButton*>()) {
      if (pb->isDefault() && pb->window() == &dialog_) {
        // A disabled or hidden default button also ends the search, keeping Enter from reaching
        // accept() below.
        if (pb->isEnabled() && pb->isVisible()) pb->click();
        return true;
      }
    }
    dialog_.accept();
    return true;
  }

 private:
  QDialog& dialog_;
};

}  // namespace

void SetUpCommandButton(QDialog& dialog, QPushButton& button, int id,
                        bool isDefault) {
  // Enter is handled by DialogKeys, not by the focused button's autoDefault.
  button.setAutoDefault(false);
  button.setDefault(isDefault);
  if (id == res::kIdOk)
    QObject::connect(&button, &QPushButton::clicked, &dialog, &QDialog::accept);
  else if (id == res::kIdCancel)
    QObject::connect(&button, &QPushButton::clicked, &dialog, &QDialog::reject);
}

void InstallDialogKeys(QDialog& dialog) {
  // The filter is a child of the dialog and is deleted with it.
  dialog.installEventFilter(new DialogKeys(dialog));
}

}  // namespace varnel::ui
