#pragma once

// A line edit with a browse button at its right end, as the platform's
// file-browse edit in file mode: the button opens a file-open dialog that
// starts from the field's text, and the chosen file's full path replaces
// the field's text. The user may also type any text into the field.

#include <QLineEdit>
#include <QString>

class QAction;
class QFileDialog;

namespace varnel::ui {

class BrowseEdit final : public QLineEdit {
  Q_OBJECT

 public:
  explicit BrowseEdit(QWidget* parent = nullptr);

  // The action drawn at the right end of the field; triggering it browses.
  QAction* browseAction() const { return browseAction_; }

  // Use Qt's own (non-native) file dialog for every BrowseEdit, so that
  // tests can find and drive it (QApplication::activeModalWidget()).
  static void SetUseNativeDialog(bool native);

 public Q_SLOTS:
  // Opens the file-open dialog modally; on acceptance puts the chosen
  // file's full path into the field and emits fileChosen.
  void Browse();

 Q_SIGNALS:
  // Enter or Return was pressed in the field. The key event still reaches
  // the dialog (its default button or OK), as in the platform's edit.
  void enterPressed();
  // The user picked `path` with the browse button.
  void fileChosen(const QString& path);

 protected:
  void changeEvent(QEvent* e) override;

 private:
  QAction* browseAction_ = nullptr;
  static bool useNativeDialog_;
};

}  // namespace varnel::ui
