// The input-source dialog as Start shows it: the choice of mode, the file
// path, the settings dialog it opens, its messages and every way of
// closing it.

#include "windows/input_source_dialog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/run_session.h"
#include "builder/browse_edit.h"
#include "control_ids.h"
#include "modal_script.h"
#include "port/sim_env.h"
#include "run_dialog_templates.h"
#include "windows/main_window.h"
#include "windows/qt_run_dialogs.h"

namespace varnel::ui {
namespace {

namespace ids = res::choose_ids;
using testing::Click;
using testing::Control;
using testing::ModalScript;

const QString kTitle = QStringLiteral("选择方式");
const QString kSettingsTitle = QStringLiteral("参数设置");

QString NoMode() {
  return QString::fromUtf8(kNoModeText);
}
QString LetsGo() {
  return QString::fromUtf8(kLetsGoText);
}

class InputSourceDialogTest : public ::testing::Test {
 protected:
  // Shows the dialog as Start does and runs `script` inside it.
  void ShowAsStart(ModalScript& script) {
    QtRunDialogs dialogs(state);
    script.Start();
    dialogs.ShowInputSource();
    EXPECT_TRUE(script.Done());
  }

  // A settings dialog step that closes it with 确定.
  static void CloseSettings(QWidget* w) { Click(w, res::setting_ids::kOk); }

  PipelineState state;
};

TEST_F(InputSourceDialogTest, ConfirmWithoutAModeAsksForOneAndStaysOpen) {
  ModalScript script;
  script
      .OnDialog(
          kTitle,
          [](QWidget* w) {
            // Nothing is checked on opening; the field has the focus.
            for (int id : {ids::kRandomChar, ids::kFromFile})
              EXPECT_FALSE(
                  qobject_cast<QRadioButton*>(Control(w, id))->isChecked());
            EXPECT_EQ(w->focusWidget(), Control(w, ids::kFilePath));
            Click(w, ids::kConfirm);
          })
      .OnNotice(NoMode())
      .OnDialog(kTitle,
                [](QWidget* w) {
                  Click(w, ids::kRandomChar);
                  Click(w, ids::kConfirm);
                })
      .OnDialog(kSettingsTitle, CloseSettings)
      .OnNotice(LetsGo());
  ShowAsStart(script);

  EXPECT_EQ(script.boxes(), QStringList({NoMode(), LetsGo()}));
  EXPECT_EQ(state.inputMode, InputMode::RandomChar);
  EXPECT_EQ(state.startConfirmed, 1);
  EXPECT_EQ(state.paramsSet, 0);
  EXPECT_EQ(state.stage(StageId::Put).speedMs, 2000);  // the settings showed
}

TEST_F(InputSourceDialogTest, TheModeButtonsSwitchThePathFieldOnAndOff) {
  ModalScript script;
  script.OnDialog(kTitle, [this](QWidget* w) {
    auto* frame = w->findChild<QGroupBox*>();
    auto* field = qobject_cast<BrowseEdit*>(Control(w, ids::kFilePath));
    auto* label = w->findChild<QLabel*>();
    ASSERT_TRUE(frame && field && label);
    EXPECT_EQ(label->text(), QStringLiteral("文件路径"));

    // A real click at the button's place reaches it, though the frame
    // lies above it.
    QWidget* random = Control(w, ids::kRandomChar);
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {},
                      random->geometry().center());
    EXPECT_TRUE(qobject_cast<QRadioButton*>(random)->isChecked());
    EXPECT_EQ(state.inputMode, InputMode::RandomChar);  // at the click
    EXPECT_FALSE(frame->isEnabled());
    EXPECT_FALSE(field->isEnabled());
    EXPECT_FALSE(field->browseAction()->isEnabled());
    EXPECT_TRUE(label->isEnabled());

    Click(w, ids::kFromFile);
    EXPECT_EQ(state.inputMode, InputMode::FromFile);
    EXPECT_TRUE(frame->isEnabled());
    EXPECT_TRUE(field->isEnabled());
    EXPECT_TRUE(field->browseAction()->isEnabled());
    EXPECT_TRUE(label->isEnabled());
    // One group: choosing one mode clears the other.
    EXPECT_FALSE(
        qobject_cast<QRadioButton*>(Control(w, ids::kRandomChar))->isChecked());
    Click(w, ids::kCancelStart);
  });
  ShowAsStart(script);
}

TEST_F(InputSourceDialogTest, FileModeTakesTheTypedPathAfterTheSettings) {
  state.inputFilePath = "earlier.txt";
  QTemporaryDir dir;
  const QString typed = dir.filePath(QStringLiteral("条目.txt"));
  ASSERT_TRUE(QFile(typed).open(QIODevice::WriteOnly));
  ModalScript script;
  script
      .OnDialog(
          kTitle,
          [&](QWidget* w) {
            Click(w, ids::kFromFile);
            // As typed (insert() is what a keystroke's text does).
            qobject_cast<QLineEdit*>(Control(w, ids::kFilePath))->insert(typed);
            Click(w, ids::kConfirm);
          })
      .OnDialog(kSettingsTitle,
                [](QWidget* w) { Click(w, res::setting_ids::kCancel); })
      .OnNotice(LetsGo());
  ShowAsStart(script);

  EXPECT_EQ(state.inputMode, InputMode::FromFile);
  EXPECT_EQ(state.inputFilePath, typed.toStdString());
  EXPECT_EQ(state.paramsSet, 0);
  EXPECT_EQ(state.startConfirmed, 1);
}

TEST_F(InputSourceDialogTest, FileModeTakesABrowsedPath) {
  BrowseEdit::SetUseNativeDialog(false);
  QTemporaryDir dir;
  const QString items = dir.filePath(QStringLiteral("items.txt"));
  QFile(items).open(QIODevice::WriteOnly);
  ModalScript script;
  script
      .OnDialog(kTitle,
                [](QWidget* w) {
                  Click(w, ids::kFromFile);
                  qobject_cast<BrowseEdit*>(Control(w, ids::kFilePath))
                      ->browseAction()
                      ->trigger();
                })
      .On(
          QStringLiteral("file-open dialog"),
          [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
          [&](QWidget* w) {
            auto* open = static_cast<QFileDialog*>(w);
            open->selectFile(items);
            static_cast<QDialog*>(open)->accept();
          })
      .OnDialog(kTitle, [](QWidget* w) { Click(w, ids::kConfirm); })
      .OnDialog(kSettingsTitle, CloseSettings)
      .OnNotice(LetsGo());
  ShowAsStart(script);
  // In the system's own form: backslashes on Windows.
  EXPECT_EQ(state.inputFilePath, QDir::toNativeSeparators(items).toStdString());
}

TEST_F(InputSourceDialogTest, CancelWithholdsTheStart) {
  ModalScript script;
  script.OnDialog(kTitle, [](QWidget* w) {
    Click(w, ids::kRandomChar);
    Click(w, ids::kCancelStart);
  });
  ShowAsStart(script);
  EXPECT_EQ(state.startConfirmed, 0);
  EXPECT_EQ(state.inputMode, InputMode::RandomChar);
  EXPECT_TRUE(script.boxes().isEmpty());
}

// Esc, the close box and Enter outside the buttons end the dialog without
// running 确定 or 取消: only the mode of the last click is kept, and the
// start is withheld even when an earlier 确定 had confirmed one.
TEST_F(InputSourceDialogTest,
       ClosingOtherwiseWithholdsTheStartAndKeepsOnlyTheClickedMode) {
  struct Case {
    const char* name;
    std::function<void(QWidget*)> close;
  };
  const Case cases[] = {
      {"Esc", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
      {"close box", [](QWidget* w) { w->close(); }},
      {"Enter in the path field",
       [](QWidget* w) {
         QTest::keyClick(Control(w, ids::kFilePath), Qt::Key_Return);
       }},
  };
  for (std::uint8_t confirmed : {0, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (confirmed ? ", confirmed" : ""));
      state.inputMode = InputMode::RandomChar;
      state.inputFilePath = "earlier.txt";
      state.startConfirmed = confirmed;
      state.paramsSet = 0;
      ModalScript script;
      script.OnDialog(kTitle, [&c](QWidget* w) {
        Click(w, ids::kFromFile);
        QTest::keyClicks(Control(w, ids::kFilePath), QStringLiteral("new.txt"));
        c.close(w);
      });
      ShowAsStart(script);
      EXPECT_EQ(state.inputMode, InputMode::FromFile);
      EXPECT_EQ(state.inputFilePath, "earlier.txt");
      EXPECT_EQ(state.startConfirmed, 0);
      EXPECT_EQ(state.paramsSet, 0);
      EXPECT_EQ(state.stage(StageId::Put).speedMs, 0);  // no settings shown
    }
  }
}

TEST_F(InputSourceDialogTest, ALaterStartGoesOnInThePreviousMode) {
  // File mode from an earlier Start; the field opens empty, and 确定 with
  // it empty asks for a file instead of starting on none.
  state.inputMode = InputMode::FromFile;
  state.inputFilePath = "earlier.txt";
  QTemporaryDir dir;
  const QString next = dir.filePath(QStringLiteral("next.txt"));
  ASSERT_TRUE(QFile(next).open(QIODevice::WriteOnly));
  QLineEdit* field = nullptr;
  ModalScript script;
  script
      .OnDialog(kTitle,
                [&](QWidget* w) {
                  field = qobject_cast<QLineEdit*>(Control(w, ids::kFilePath));
                  EXPECT_TRUE(field->text().isEmpty());
                  Click(w, ids::kConfirm);
                })
      .OnNotice(QStringLiteral("请指定一个文本文件作为输入。"))
      .OnDialog(kTitle,
                [&](QWidget* w) {
                  field->insert(next);
                  Click(w, ids::kConfirm);
                })
      .OnDialog(kSettingsTitle, CloseSettings)
      .OnNotice(LetsGo());
  ShowAsStart(script);
  EXPECT_EQ(state.inputMode, InputMode::FromFile);
  EXPECT_EQ(state.inputFilePath, next.toStdString());
  EXPECT_EQ(state.startConfirmed, 1);
}

// paramsSet (left by the main window's 参数设置) skips the settings dialog
// once; the confirmation after that shows it again. A 确定 that skips it
// still confirms the start, even after an earlier 取消.
TEST_F(InputSourceDialogTest,
       SettingsFromTheMainWindowAreNotAskedForAgainOnce) {
  state.inputMode = InputMode::RandomChar;
  state.paramsSet = 1;
  state.startConfirmed = 0;  // an earlier 取消
  ModalScript skip;
  skip.OnDialog(kTitle, [](QWidget* w) { Click(w, ids::kConfirm); })
      .OnNotice(LetsGo());
  ShowAsStart(skip);
  EXPECT_EQ(state.paramsSet, 0);
  EXPECT_EQ(state.startConfirmed, 1);
  EXPECT_EQ(state.stage(StageId::Put).speedMs, 0);  // no settings shown

  ModalScript ask;
  ask.OnDialog(kTitle, [](QWidget* w) { Click(w, ids::kConfirm); })
      .OnDialog(kSettingsTitle, CloseSettings)
      .OnNotice(LetsGo());
  ShowAsStart(ask);
  EXPECT_EQ(state.paramsSet, 0);
  EXPECT_EQ(state.stage(StageId::Put).speedMs, 2000);
}

// The first 开始 of the process, with the state as the process starts it:
// closing "选择方式" in any way but 确定 starts no worker and leaves the
// window as it was.
TEST(FirstStartTest, ClosingTheDialogAnyWayButConfirmStartsNoRun) {
  struct Case {
    const char* name;
    std::function<void(QWidget*)> close;
  };
  const Case cases[] = {
      {"Esc", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
      {"close box", [](QWidget* w) { w->close(); }},
      {"Esc after a mode",
       [](QWidget* w) {
         Click(w, ids::kRandomChar);
         QTest::keyClick(w, Qt::Key_Escape);
       }},
      {"取消", [](QWidget* w) { Click(w, ids::kCancelStart); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PipelineState state;
    port::SimEnv env;
    QtRunDialogs dialogs(state);
    MainWindow window;
    RunSession run(window, state, env, dialogs);
    dialogs.SetOwner(&window);
    window.show();
    ModalScript script;
    script.OnDialog(kTitle, c.close);
    script.Start();
    Click(&window, kStartButton);
    ASSERT_TRUE(script.Done());
    env.RunFor(5000);
    EXPECT_TRUE(env.Inspect().workers.empty());
    EXPECT_EQ(state.totalThreads.load(), 0);
    EXPECT_TRUE(Control(&window, kStartButton)->isEnabled());
    EXPECT_TRUE(Control(&window, kPauseButton)->isEnabled())
        << "the buttons stay as the window opened";
    EXPECT_EQ(ProducedTotal(state), 0);
  }
}

}  // namespace
}  // namespace varnel::ui
