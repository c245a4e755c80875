// The English interface, switched while the program runs: the main window,
// an open dialog, the inspector and Qt's own texts follow at once, both
// ways; the run report stays the same bytes; the choice is kept for the
// next start. The expected texts are written out here, in both languages.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <ostream>
#include <string>
#include <vector>

#include "builder/dialog_builder.h"
#include "builder/int_exchange.h"
#include "builder/message_box.h"
#include "inspector/inspector_window.h"
#include "main_templates.h"
#include "modal_script.h"
#include "report/run_report.h"
#include "report_files.h"
#include "run_dialog_templates.h"
#include "scoped_language.h"
#include "scoped_settings.h"
#include "settings/app_language.h"
#include "settings/language_setting.h"
#include "window_harness.h"
#include "windows/language_menu.h"

namespace varnel::testing {
namespace {

// One text in both languages.
struct Words {
  const char* chinese;
  const char* english;
  std::string In(Language l) const {
    return l == Language::kEnglish ? english : chinese;
  }
};

std::string Str(const QString& s) {
  return s.toStdString();
}

// The language menu's entry for `language`, found by its text, which is
// the same in both languages.
QAction* LanguageEntry(ui::MainWindow& window, Language language) {
  auto* menu =
      window.systemMenu()->findChild<QMenu*>(QStringLiteral("languageMenu"));
  if (!menu) return nullptr;
  const QString text = language == Language::kEnglish
                           ? QStringLiteral("English")
                           : QStringLiteral("中文");
  for (QAction* a : menu->actions())
    if (a->text() == text) return a;
  return nullptr;
}

// The system menu's entries that carry a command, in order.
std::vector<std::string> CommandTexts(const ui::MainWindow& window) {
  std::vector<std::string> out;
  for (QAction* a : window.systemMenu()->actions())
    if (!a->isSeparator() && !a->menu()) out.push_back(Str(a->text()));
  return out;
}

// What the user chooses in the menu: the entry's action, then the windows
// handle the change (the events it posted are delivered).
void Choose(ui::MainWindow& window, Language language) {
  QAction* entry = LanguageEntry(window, language);
  ASSERT_NE(entry, nullptr);
  entry->trigger();
  ScopedLanguage::Deliver();
}

// Settings in a folder of their own: the user's real settings are never
// read or written.
class LanguageSettings : public ScopedSettings {
 public:
  QString stored() const {
    return File()->value(QLatin1String(ui::kLanguageSettingKey)).toString();
  }
};

class LanguageTest : public ::testing::Test {
 protected:
  LanguageSettings settings_;
  // Catalogs removed at the end whatever a test did.
  ScopedLanguage language_{Language::kChinese};
};

TEST_F(LanguageTest, TheMainWindowSwitchesBothWaysWhileARunGoesOn) {
  WindowHarness h;
  h.Show();
  struct Button {
    int id;
    Words words;
  };
  const Button kButtons[] = {
      {kStartButton, {"开始", "Start"}},
      {kPauseButton, {"暂停", "Pause"}},
      {kContinueButton, {"继续", "Continue"}},
      {kEndButton, {"结束", "End"}},
      {kResetButton, {"复位", "Reset"}},
      {kSettingsButton, {"参数设置", "Settings"}},
  };
  const Words kGroups[] = {{"数据显示", "Data"}, {"操作", "Actions"}};
  const Words kCommands[] = {{"关闭(&C)", "&Close"},
                             {"线程观察(&I)...", "Thread &inspector..."},
                             {"关于 Varnel(&A)...", "&About Varnel..."}};
  // The engine writes these with the run's numbers after the words.
  struct Figure {
    int id;
    Words words;
  };
  const Figure kFigures[] = {
      {kTotalThreadsLabel, {"总线程个数：", "Threads: "}},
      {kBuffer1CountLabel, {"Buffer1数据个数：", "Buffer1 items: "}},
      {kBuffer2FreeLabel, {"Buffer2空闲个数：", "Buffer2 free: "}},
      {kBuffer1PutLabel, {"已放入的数据个数：", "Put in: "}},
  };

  h.Click(kStartButton);
  h.env.RunFor(3000);
  // The numbers the labels show, read in Chinese.
  std::vector<std::string> numbers;
  for (const Figure& f : kFigures) {
    const std::string text = h.Text(f.id);
    ASSERT_EQ(text.rfind(f.words.chinese, 0), 0u) << text;
    numbers.push_back(text.substr(std::string(f.words.chinese).size()));
    ASSERT_FALSE(numbers.back().empty()) << text;
  }

  auto expectTexts = [&](Language l) {
    for (const Button& b : kButtons)
      EXPECT_EQ(Str(h.Button(b.id)->text()), b.words.In(l));
    std::vector<std::string> groups, expectedGroups;
    for (QGroupBox* g : h.dlg.findChildren<QGroupBox*>())
      groups.push_back(Str(g->title()));
    for (const Words& w : kGroups) expectedGroups.push_back(w.In(l));
    EXPECT_EQ(groups, expectedGroups);
    std::vector<std::string> commands;
    for (const Words& w : kCommands) commands.push_back(w.In(l));
    EXPECT_EQ(CommandTexts(h.dlg), commands);
    for (size_t i = 0; i < std::size(kFigures); ++i)
      EXPECT_EQ(h.Text(kFigures[i].id), kFigures[i].words.In(l) + numbers[i]);
    // Each entry of the language menu is in its own language, the
    // language in effect checked.
    EXPECT_EQ(LanguageEntry(h.dlg, Language::kEnglish)->isChecked(),
              l == Language::kEnglish);
    EXPECT_EQ(LanguageEntry(h.dlg, Language::kChinese)->isChecked(),
              l == Language::kChinese);
  };
  expectTexts(Language::kChinese);
  Choose(h.dlg, Language::kEnglish);
  EXPECT_EQ(ui::CurrentLanguage(), Language::kEnglish);
  expectTexts(Language::kEnglish);
  Choose(h.dlg, Language::kChinese);
  EXPECT_EQ(ui::CurrentLanguage(), Language::kChinese);
  expectTexts(Language::kChinese);

  // What the engine writes while English is in effect is English at once.
  Choose(h.dlg, Language::kEnglish);
  h.Click(kEndButton);
  EXPECT_EQ(h.Text(kTotalThreadsLabel), "Threads: 0");
  EXPECT_EQ(h.Text(kWaitingThreadsLabel), "Waiting/blocked: 0");
  Choose(h.dlg, Language::kChinese);
  EXPECT_EQ(h.Text(kTotalThreadsLabel), "总线程个数：0");
}

// A dialog that is open when the language changes: its caption and texts
// follow, both ways.
struct OpenDialogCase {
  const char* name;
  const res::DialogTemplate* t;
  Words caption;
  int id;  // a control with a text
  Words text;
};

void PrintTo(const OpenDialogCase& c, std::ostream* os) {
  *os << c.name;
}

class OpenDialogTest : public ::testing::TestWithParam<OpenDialogCase> {
 protected:
  LanguageSettings settings_;
  ScopedLanguage language_{Language::kChinese};
};

std::string ControlText(QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return Str(b->text());
  if (auto* l = qobject_cast<QLabel*>(w)) return Str(l->text());
  return "(no text)";
}

TEST_P(OpenDialogTest, FollowsTheLanguageBothWays) {
  const OpenDialogCase& c = GetParam();
  QDialog dialog;
  const ui::ControlMap controls = ui::BuildDialog(dialog, *c.t);
  dialog.show();
  QApplication::processEvents();
  for (Language l :
       {Language::kChinese, Language::kEnglish, Language::kChinese}) {
    ScopedLanguage::Set(l);
    EXPECT_EQ(Str(dialog.windowTitle()), c.caption.In(l));
    EXPECT_EQ(ControlText(controls.Find(c.id)), c.text.In(l));
    // The dialog is laid out again for the new texts: same shape rules.
    EXPECT_EQ(dialog.size(), dialog.minimumSize());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, OpenDialogTest,
    ::testing::Values(OpenDialogCase{"About",
                                     &res::kAboutDialogTemplate,
                                     {"关于 Varnel", "About Varnel"},
                                     res::kIdOk,
                                     {"确定", "OK"}},
                      OpenDialogCase{"InputSource",
                                     &res::kChooseTemplate,
                                     {"选择方式", "Input source"},
                                     res::choose_ids::kRandomChar,
                                     {"随机字符", "Random text"}},
                      OpenDialogCase{"Settings",
                                     &res::kSettingTemplate,
                                     {"参数设置", "Settings"},
                                     res::setting_ids::kCancel,
                                     {"取消", "Cancel"}},
                      OpenDialogCase{"Results",
                                     &res::kDataTemplate,
                                     {"数据", "Data"},
                                     res::data_ids::kSave,
                                     {"保存数据", "Save"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LanguageTest, TheInspectorSwitchesBothWays) {
  WindowHarness h;
  h.Show();
  h.run.OpenInspector();
  ui::InspectorWindow* inspector = h.run.inspector();
  ASSERT_NE(inspector, nullptr);
  const Words kTabs[] = {{"线程", "Threads"},    {"缓冲区", "Buffers"},
                         {"时间线", "Timeline"}, {"数据项", "Items"},
                         {"统计", "Statistics"}, {"运行方式", "Run mode"}};
  for (Language l :
       {Language::kEnglish, Language::kChinese, Language::kEnglish}) {
    ScopedLanguage::Set(l);
    EXPECT_EQ(Str(inspector->windowTitle()),
              Words({"线程观察", "Thread inspector"}).In(l));
    ASSERT_EQ(inspector->tabs()->count(), static_cast<int>(std::size(kTabs)));
    for (int i = 0; i < inspector->tabs()->count(); ++i)
      EXPECT_EQ(Str(inspector->tabs()->tabText(i)), kTabs[i].In(l));
    EXPECT_EQ(Str(inspector->exportButton()->text()),
              Words({"导出跟踪…", "Export trace…"}).In(l));
    EXPECT_EQ(Str(inspector->threadTable()
                      ->model()
                      ->headerData(1, Qt::Horizontal)
                      .toString()),
              Words({"状态", "State"}).In(l));
    // The other pages are made when first asked for, the first time while
    // English is in effect.
    EXPECT_EQ(Str(inspector->bufferTable()
                      ->model()
                      ->headerData(3, Qt::Horizontal)
                      .toString()),
              Words({"锁的持有者", "Lock holder"}).In(l));
    EXPECT_EQ(Str(inspector->stageTable()
                      ->model()
                      ->headerData(0, Qt::Horizontal)
                      .toString()),
              Words({"阶段", "Stage"}).In(l));
    inspector->timeline();
    QStringList labels;
    for (const QLabel* label : inspector->findChildren<QLabel*>())
      labels << label->text();
    EXPECT_TRUE(labels.contains(
        QString::fromStdString(Words({"缩放：", "Zoom:"}).In(l))));
    // Worded by the engine: no run yet.
    EXPECT_EQ(Str(inspector->stallLabel()->text()),
              Words({"没有正在运行的线程。", "No thread is running."}).In(l));
  }
}

// Qt's own texts: Chinese loads Qt's Chinese catalog, English uses none.
TEST_F(LanguageTest, QtsOwnButtonsFollowTheLanguage) {
  for (Language l : {Language::kEnglish, Language::kChinese}) {
    ScopedLanguage::Set(l);
    std::string caption, button;
    ui::testing::ModalScript script;
    script.On(
        QStringLiteral("notice"),
        [](QWidget* w) { return qobject_cast<QMessageBox*>(w) != nullptr; },
        [&](QWidget* w) {
          auto* box = static_cast<QMessageBox*>(w);
          caption = Str(box->windowTitle());
          button = Str(box->button(QMessageBox::Ok)->text());
          box->button(QMessageBox::Ok)->click();
        });
    script.Start();
    ui::ShowNotice(nullptr, ui::kNotAnIntegerText);
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(caption, Words({"提示", "Notice"}).In(l));
    EXPECT_EQ(button, Words({"确定", "OK"}).In(l));
  }
}

// The report is a record in a fixed form: the same bytes in either
// language.
TEST_F(LanguageTest, TheRunReportIsTheSameBytesInEnglish) {
  const ui::RunFigures f = ui::testing::SampleFigures();
  const QByteArray expected = ui::testing::ExpectedReport();
  ASSERT_FALSE(expected.isEmpty());
  for (Language l : {Language::kEnglish, Language::kChinese}) {
    ScopedLanguage::Set(l);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report.txt"));
    EXPECT_EQ(ui::SaveRunReport(path, f), std::nullopt);
    EXPECT_EQ(ui::testing::ReadAll(path), expected);
  }
}

TEST_F(LanguageTest, TheChoiceIsKeptForTheNextStart) {
  EXPECT_EQ(ui::StoredLanguage(), Language::kChinese);  // nothing stored
  WindowHarness h;
  Choose(h.dlg, Language::kEnglish);
  EXPECT_EQ(settings_.stored(), QStringLiteral("en"));

  // The next start reads it before any window opens.
  ui::DropLanguageCatalogs();
  ASSERT_TRUE(ui::InstallLanguage(ui::StoredLanguage()));
  EXPECT_EQ(ui::CurrentLanguage(), Language::kEnglish);
  QDialog about;
  ui::BuildDialog(about, res::kAboutDialogTemplate);
  EXPECT_EQ(Str(about.windowTitle()), "About Varnel");

  Choose(h.dlg, Language::kChinese);
  EXPECT_EQ(settings_.stored(), QStringLiteral("zh_CN"));
  EXPECT_EQ(ui::StoredLanguage(), Language::kChinese);
  // Only the language is stored by this choice.
  EXPECT_EQ(ScopedSettings::File()->allKeys(),
            QStringList{QLatin1String(ui::kLanguageSettingKey)});
}

}  // namespace
}  // namespace varnel::testing
