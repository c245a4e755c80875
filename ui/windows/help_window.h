#pragma once

// "使用说明": a short help window, in the language in effect, saying what
// each window shows and how to use the inspector, the simulated clock and
// the run files. Not modal: it stays open beside the main window.

#include <QDialog>

class QTextBrowser;

namespace varnel::ui {

class HelpWindow final : public QDialog {
  Q_OBJECT

 public:
  explicit HelpWindow(QWidget* parent = nullptr);

  // The help text as shown (HTML), in the language in effect.
  static QString Text();
  QTextBrowser* browser() const { return browser_; }

 protected:
  void changeEvent(QEvent* e) override;

 private:
  QTextBrowser* browser_ = nullptr;
};

}  // namespace varnel::ui
