// The results dialog: the figures it shows and the way "保存数据" asks,
// closes the dialog, offers the save dialog and writes the run report.

#include "windows/results_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "modal_script.h"
#include "report/run_report.h"
#include "run_dialog_templates.h"
#include "windows/result_fields.h"

#include "report_files.h"

namespace varnel::ui {
namespace {

namespace ids = res::data_ids;
using testing::Click;
using testing::Control;
using testing::ModalScript;

// Drives the results dialog through real modal event loops and checks its labels, its save flow
// and the files left on disk. The fixture fills one fixed run; a test queues its steps in a
// ModalScript, and Show() starts that script before exec() blocks, so the steps act on the windows
// as they open. The order of the steps is the order in which the program must ask: results dialog,
// question, save dialog, then an overwrite question or a failure notice. Saved bytes are compared
// with the same expected report that the sample run stands for.
const QString kTitle = QStringLiteral("数据");

// The run behind tests/data/expected_report.txt.
void FillSampleRun(PipelineState& s) {
  // These figures are tied to the checked-in report and to the label texts below, so a number
  // changed here must change in both.
  s.runTimeMs = 1234;
  const std::int32_t capacity[] = {10, 10, 8, 10};
  const std::int32_t count[] = {1, 2, 0, 3};
  const std::int32_t put[] = {31, 28, 5, 25};
  for (int i = 0; i < kBufferCount; ++i) {
    s.buffers[i].capacity = capacity[i];
    s.buffers[i].count = count[i];
    s.buffers[i].putCount = put[i];
  }
  // The fourth stage has neither threads nor a speed, so the "0/0" label is covered as well as the
  // ordinary pairs.
  const std::int32_t threads[] = {3, 2, 1, 0, 10, 2};
  const std::int32_t speeds[] = {2000, 3000, 4000, 0, 5000, 4000};
  for (int i = 0; i < kStageCount; ++i) {
    s.stages[i].threadCount = threads[i];
    s.stages[i].speedMs = speeds[i];
  }
}

using testing::ExpectedReport;
using testing::ReadAll;

bool IsSaveDialog(QWidget* w) {
  return qobject_cast<QFileDialog*>(w);
}

// A message box the save dialog asks over.
bool IsOverwriteQuestion(QWidget* w) {
  // The parent tells this box from the save question, which is also a QMessageBox. A box without a
  // parent gives a null cast and so does not match.
  return qobject_cast<QMessageBox*>(w) &&
         qobject_cast<QFileDialog*>(w->parentWidget());
}

// Expects a widget that IsSaveDialog has already matched, since the cast is unchecked. When the
// file exists, accept() asks the overwrite question in a nested loop, so the script's next step
// runs before this function returns.
void Choose(QWidget* w, const QString& path) {
  auto* dialog = static_cast<QFileDialog*>(w);
  dialog->selectFile(path);
  // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
  // QFileDialog's own handling of the suffix and of overwriting still runs.
  static_cast<QDialog*>(dialog)->accept();  // as the dialog's Save button
}

class ResultsDialogTest : public ::testing::Test {
 protected:
  ResultsDialogTest() { FillSampleRun(state); }

  // Shows the results dialog modally; `script` drives it.
  int Show(ModalScript& script) {
    ResultsDialog dialog(state);
    // Lets a script step look at the results dialog while another window is in front. It points at
    // a local, so it is valid only until exec() returns and is cleared there.
    shown = &dialog;
    script.Start();
    const int result = dialog.exec();
    shown = nullptr;
    EXPECT_TRUE(script.Done());
    return result;
  }

  // The steps up to the save dialog: 保存数据, then Yes.
  void AskToSave(ModalScript& script) {
    script.OnDialog(kTitle, [](QWidget* w) { Click(w, ids::kSave); })
        .OnNotice(QString::fromUtf8(kSaveQuestionText), QMessageBox::Yes);
  }

  // Hidden files are listed too, so a stray dot file would also fail the comparisons.
  QStringList FilesInDir() const {
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
  }

  PipelineState state;
  QTemporaryDir dir;
  ResultsDialog* shown = nullptr;
};

TEST_F(ResultsDialogTest, ShowsTheFiguresOfTheRun) {
  // The dialog is never shown here: the labels must already be filled once the constructor
  // returns.
  ResultsDialog dialog(state);
  // 1034 to 1037 read capacity/count for each buffer and 1038 to 1043 read threads/speed for each
  // stage; the first buffer, for example, has capacity 10 and count 1, giving "10/1".
  const std::pair<int, const char*> expected[] = {
      {1028, "1234  ms"}, {1029, "31"},     {1030, "22"},   {1034, "10/1"},
      {1035, "10/2"},     {1036, "8/0"},    {1037, "10/3"}, {1038, "3/2000"},
      {1039, "2/3000"},   {1040, "1/4000"}, {1041, "0/0"},  {1042, "10/5000"},
      {1043, "2/4000"},
  };
  for (const auto& [id, text] : expected) {
    auto* label = qobject_cast<QLabel*>(Control(&dialog, id));
    ASSERT_NE(label, nullptr) << id;
    EXPECT_EQ(label->text().toStdString(), text) << id;
  }
  // The process-wide fields are bound to this dialog's labels while it
  // exists.
  for (std::size_t i = 0; i < ResultFields::kFieldCount; ++i)
    EXPECT_EQ(ProcessResultFields().field(i),
              Control(&dialog, ResultFields::kIds[i]));
}

TEST_F(ResultsDialogTest, TheFieldsComeLooseWithTheDialog) {
  { ResultsDialog dialog(state); }
  // The fields outlive the dialog, which the inner scope has just destroyed, so a pointer left in
  // them would dangle.
  for (std::size_t i = 0; i < ResultFields::kFieldCount; ++i)
    EXPECT_EQ(ProcessResultFields().field(i), nullptr);
}

TEST_F(ResultsDialogTest, NoKeepsTheDialogOpenAndWritesNothing) {
  ModalScript script;
  script.OnDialog(kTitle, [](QWidget* w) { Click(w, ids::kSave); })
      .OnNotice(QString::fromUtf8(kSaveQuestionText), QMessageBox::No)
      .OnDialog(kTitle, [](QWidget* w) {
        // The same dialog must come back to the front after No; Escape then rejects it, which is
        // where the Rejected result comes from.
        EXPECT_TRUE(w->isVisible());
        QTest::keyClick(w, Qt::Key_Escape);
      });
  EXPECT_EQ(Show(script), QDialog::Rejected);
  EXPECT_TRUE(FilesInDir().isEmpty());
}

TEST_F(ResultsDialogTest, YesClosesTheDialogAndOffersTheSaveDialog) {
  // Taken before the dialog opens and paired with `after`, so the moment used for the default name
  // lies between the two.
  const QDateTime before = QDateTime::currentDateTime();
  QString proposed;
  ModalScript script;
  AskToSave(script);
  script.On(QStringLiteral("save dialog"), IsSaveDialog, [&](QWidget* w) {
    // Reading `shown` here relies on the save dialog running before exec() returns in Show().
    EXPECT_FALSE(shown->isVisible());  // closed before the save dialog
    auto* dialog = static_cast<QFileDialog*>(w);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("txt"));
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog->nameFilters(),
              QStringList({QStringLiteral("结果文件(*.txt)"),
                           QStringLiteral("All file(*.*)")}));
    EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("结果文件(*.txt)"));
    // The folder listing has a name filter of its own, apart from the file types offered in the
    // combo box.
    auto* list = dialog->findChild<QFileSystemModel*>();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->nameFilters(),
              QStringList({QStringLiteral("运行结果.txt")}));
    proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
    // The name has no extension on purpose, so that the default suffix has to supply ".txt".
    Choose(w, dir.filePath(QStringLiteral("run")));
  });
  EXPECT_EQ(Show(script), QDialog::Accepted);
  const QDateTime after = QDateTime::currentDateTime();

  // The default name is the moment of the Yes, then "log", then .txt.
  QStringList names;
  // Names change once a second, so every second of the interval is tried with one to spare at each
  // end. With before at 09.8 s and after at 10.1 s, t takes 08.8, 09.8 and 10.8; without the
  // margin, second 10 would be missed.
  for (QDateTime t = before.addSecs(-1); t <= after.addSecs(1);
       t = t.addSecs(1))
    names << DefaultReportName(t) + QStringLiteral(".txt");
  EXPECT_TRUE(names.contains(proposed)) << proposed.toStdString();

  // The default extension was added to the chosen name.
  EXPECT_EQ(FilesInDir(), QStringList({QStringLiteral("run.txt")}));
  EXPECT_EQ(ReadAll(dir.filePath(QStringLiteral("run.txt"))), ExpectedReport());
}

TEST_F(ResultsDialogTest, CancellingTheSaveDialogWritesNothing) {
  ModalScript script;
  AskToSave(script);
  script.On(QStringLiteral("save dialog"), IsSaveDialog,
            [](QWidget* w) { static_cast<QFileDialog*>(w)->reject(); });
  // Yes has already accepted the results dialog, so cancelling the later save dialog does not turn
  // the result into Rejected.
  EXPECT_EQ(Show(script), QDialog::Accepted);  // closed by 保存数据
  EXPECT_TRUE(FilesInDir().isEmpty());
}

TEST_F(ResultsDialogTest, ReplacingAFileIsConfirmedFirst) {
  const QString path = dir.filePath(QStringLiteral("运行结果.txt"));
  {
    // The scope closes the file, which flushes it before the dialog runs. Its 1000 bytes are more
    // than the report has, so a tail left by an incomplete replacement would show.
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(1000, 'x'));
  }
  // The button is captured by value because the returned step runs after this call has ended.
  auto clickOverwrite = [](QMessageBox::StandardButton b) {
    return
        [b](QWidget* w) { static_cast<QMessageBox*>(w)->button(b)->click(); };
  };
  ModalScript script;
  AskToSave(script);
  script
      .On(QStringLiteral("save dialog"), IsSaveDialog,
          [&](QWidget* w) { Choose(w, path); })
      .On(QStringLiteral("overwrite question"), IsOverwriteQuestion,
          clickOverwrite(QMessageBox::No))
      .On(QStringLiteral("save dialog, still open"), IsSaveDialog,
          [&](QWidget* w) {
            // After No the old bytes must be untouched and the save dialog still open, ready for
            // the same path to be chosen again.
            EXPECT_EQ(ReadAll(path), QByteArray(1000, 'x'));
            Choose(w, path);
          })
      .On(QStringLiteral("overwrite question"), IsOverwriteQuestion,
          clickOverwrite(QMessageBox::Yes));
  Show(script);
  // Replaced whole, not appended to.
  EXPECT_EQ(ReadAll(path), ExpectedReport());
}

TEST_F(ResultsDialogTest, AFailedSaveSaysWhichFileAndWhy) {
  // The folder "missing" is never created, so the file cannot be opened for writing.
  const QString path = dir.filePath(QStringLiteral("missing/report.txt"));
  QString message;
  ModalScript script;
  AskToSave(script);
  script
      .On(QStringLiteral("save dialog"), IsSaveDialog,
          [&](QWidget* w) { Choose(w, path); })
      .On(
          QStringLiteral("failure notice"),
          [](QWidget* w) {
            return qobject_cast<QMessageBox*>(w) &&
                   w->windowTitle() == QStringLiteral("提示");
          },
          [&](QWidget* w) {
            auto* box = static_cast<QMessageBox*>(w);
            message = box->text();
            box->button(QMessageBox::Ok)->click();
          });
  Show(script);
  EXPECT_TRUE(message.contains(path)) << message.toStdString();
  EXPECT_GT(message.size(), path.size() + 8) << "no reason given";
  EXPECT_FALSE(QFileInfo::exists(path));
}

// The name typed into the save dialog is the user's: choosing a file type
// never rewrites it, and ".txt" is added only to a name without an
// extension while the report type is chosen.
TEST_F(ResultsDialogTest, TheTypedNameIsKeptWhicheverTypeIsChosen) {
  struct Case {
    const char* name;
    const char* typed;
    std::vector<int> types;  // the types chosen in turn: 0 report, 1 all
    const char* saved;       // the one file in the folder afterwards
  };
  // The type chosen last decides the suffix: "report" with {1, 0} ends on the report type and
  // saves as "report.txt", while {1} ends on all files and saves as "report". An empty list leaves
  // the type the dialog opened with.
  const Case cases[] = {
      {"report.txt, the other type and back",
       "report.txt",
       {1, 0},
       "report.txt"},
      {"report.txt under all files", "report.txt", {1}, "report.txt"},
      {"another extension, both types", "report.log", {1, 0}, "report.log"},
      {"another extension, report type", "report.log", {}, "report.log"},
      {"no extension, report type", "report", {}, "report.txt"},
      {"no extension, all files", "report", {1}, "report"},
      {"no extension, all files and back", "report", {1, 0}, "report.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new folder for each case, so the joined listing below equals one name only if exactly one
    // file was written.
    QTemporaryDir folder;
    ModalScript script;
    AskToSave(script);
    script.On(QStringLiteral("save dialog"), IsSaveDialog, [&](QWidget* w) {
      auto* dialog = static_cast<QFileDialog*>(w);
      dialog->setDirectory(folder.path());
      // These are the object names Qt gives the parts of its own widget-based file dialog; a
      // native dialog would have no such children.
      auto* name =
          dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      auto* types =
          dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      ASSERT_TRUE(name && types);
      // Removes the proposed default name, which the typed keys would otherwise be added to.
      name->clear();
      QTest::keyClicks(name, QString::fromUtf8(c.typed));
      for (int type : c.types) {
        // Real key presses make the combo box report a choice by the user, which setting the index
        // from code would not. One press is enough because the two types are neighbours: from 0 to
        // 1 is Down, from 1 to 0 is Up.
        QTest::keyClick(
            types, type > types->currentIndex() ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_EQ(types->currentIndex(), type);
        EXPECT_EQ(name->text().toStdString(), c.typed);
      }
      static_cast<QDialog*>(dialog)->accept();
    });
    Show(script);
    EXPECT_EQ(QDir(folder.path())
                  .entryList(QDir::Files | QDir::Hidden)
                  .join(QLatin1Char(' '))
                  .toStdString(),
              c.saved);
  }
}

}  // namespace
}  // namespace varnel::ui
