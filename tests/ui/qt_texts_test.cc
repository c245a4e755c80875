// Qt's own texts, the standard buttons and the save dialog, in Chinese as
// the program's are, whatever the system locale: the application object
// installs Qt's Chinese catalog, and these tests install it the same way.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTranslator>

#include "builder/message_box.h"
#include "modal_script.h"
#include "settings/app_language.h"
#include "windows/results_dialog.h"

namespace varnel::ui {
namespace {

using testing::ModalScript;

// A button's text as it reads on screen: "是(&Y)" reads 是.
std::string Reads(const QAbstractButton* button) {
  QString text = button->text();
  text.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
  text.remove(QLatin1Char('&'));
  return text.toStdString();
}

bool HasChinese(const QString& text) {
  for (QChar c : text)
    if (c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF) return true;
  return false;
}

class QtTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QString problem;
    translator_ = InstallQtTranslation(*qApp, &problem);
    ASSERT_NE(translator_, nullptr) << problem.toStdString();
  }
  void TearDown() override {
    if (!translator_) return;
    QCoreApplication::removeTranslator(translator_);
    delete translator_;
  }

 private:
  QTranslator* translator_ = nullptr;
};

TEST_F(QtTextsTest, TheProgramsBoxesHaveChineseButtons) {
  std::vector<std::string> notice, question;
  // The buttons are copied: an initializer list's array ends with the
  // call that made it, before the box shows.
  auto read = [](std::vector<std::string>& into,
                 std::vector<QMessageBox::StandardButton> buttons) {
    return [&into, buttons](QWidget* w) {
      auto* box = static_cast<QMessageBox*>(w);
      for (QMessageBox::StandardButton b : buttons)
        into.push_back(box->button(b) ? Reads(box->button(b)) : "(none)");
      box->button(*buttons.begin())->click();
    };
  };
  auto isBox = [](QWidget* w) { return qobject_cast<QMessageBox*>(w); };
  ModalScript script;
  script.On(QStringLiteral("notice"), isBox, read(notice, {QMessageBox::Ok}))
      .On(QStringLiteral("question"), isBox,
          read(question, {QMessageBox::Yes, QMessageBox::No}));
  script.Start();
  ShowNotice(nullptr, "x");
  EXPECT_TRUE(AskYesNo(nullptr, "y"));
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(notice, std::vector<std::string>({"确定"}));
  EXPECT_EQ(question, std::vector<std::string>({"是", "否"}));
}

TEST_F(QtTextsTest, TheSaveDialogIsChinese) {
  QFileDialog dialog;
  SetUpReportSaveDialog(dialog, QStringLiteral("report"));
  EXPECT_NE(dialog.windowTitle().toStdString(), "Save As");
  EXPECT_TRUE(HasChinese(dialog.windowTitle()))
      << dialog.windowTitle().toStdString();
  // "Look in", "File name", "Files of type".
  for (const char* name : {"lookInLabel", "fileNameLabel", "fileTypeLabel"}) {
    auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
    ASSERT_NE(label, nullptr) << name;
    EXPECT_TRUE(HasChinese(label->text())) << label->text().toStdString();
  }
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  for (QAbstractButton* b : buttons->buttons())
    EXPECT_TRUE(HasChinese(b->text())) << b->text().toStdString();
}

}  // namespace
}  // namespace varnel::ui
