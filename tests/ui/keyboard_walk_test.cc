// Every window made from a template walked with the keyboard as a user
// without a mouse does: Tab from the control that holds the focus on
// opening round to it again, through every control that takes the focus,
// in the order the eye reads them. The expected walks are written out by
// hand from where each control stands on the screen.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QRadioButton>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "pipeline_state.h"
#include "window_harness.h"
#include "windows/about_box.h"
#include "windows/input_source_dialog.h"
#include "windows/results_dialog.h"
#include "windows/settings_dialog.h"

namespace varnel::ui {
namespace {

// The ID of the control that holds the focus (its object name), or the
// class of a focused widget without one.
std::string Focused(QWidget* window) {
  QWidget* w = QApplication::focusWidget();
  if (w == nullptr || w->window() != window) return "outside";
  const QString name = w->objectName();
  if (name.startsWith(QLatin1String("idc_"))) return name.mid(4).toStdString();
  return w->metaObject()->className();
}

void Open(QWidget& window) {
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Where the focus is on opening, then after each of `steps` presses of
// `key`.
std::vector<std::string> Walk(QWidget& window, int steps,
                              Qt::Key key = Qt::Key_Tab) {
  std::vector<std::string> seen{Focused(&window)};
  for (int i = 0; i < steps; ++i) {
    QWidget* from = QApplication::focusWidget();
    QTest::keyClick(from ? from : &window, key);
    seen.push_back(Focused(&window));
  }
  return seen;
}

using Ids = std::vector<std::string>;

TEST(KeyboardWalkTest, MainWindowFromTheListsLeftToRightToTheButtonsDown) {
  testing::WindowHarness h;
  Open(h.dlg);
  // The four buffers' lists stand in a row, left to right; the command
  // buttons in a column at the right, from the top: 开始 暂停 继续 结束
  // 复位 参数设置.
  EXPECT_EQ(Walk(h.dlg, 10),
            (Ids{"1000", "1001", "1002", "1003", "1009", "1010", "1014", "1011",
                 "1012", "1013", "1000"}));
  EXPECT_EQ(Walk(h.dlg, 2, Qt::Key_Backtab), (Ids{"1000", "1013", "1012"}));
}

TEST(KeyboardWalkTest, InputSourceDialogReachesTheRadioButtons) {
  PipelineState state;
  SettingHistory history;
  InputSourceDialog dialog(state, history);
  Open(dialog);
  // The field holds the focus on opening; then the buttons below it, then
  // the radio group above it, entered at its first button.
  EXPECT_EQ(Walk(dialog, 3), (Ids{"1027", "1009", "1010", "1025"}));
  // Inside the group the arrows go from button to button.
  EXPECT_EQ(Walk(dialog, 1, Qt::Key_Down), (Ids{"1025", "1026"}));
  EXPECT_EQ(Walk(dialog, 1, Qt::Key_Up), (Ids{"1026", "1025"}));
  // Space chooses the one with the focus; the group is one stop for Tab.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  auto* random = qobject_cast<QRadioButton*>(QApplication::focusWidget());
  ASSERT_NE(random, nullptr);
  EXPECT_TRUE(random->isChecked());
  EXPECT_EQ(state.inputMode, InputMode::RandomChar);
  // 随机字符 disables the field: Tab goes on to the buttons.
  EXPECT_EQ(Walk(dialog, 3), (Ids{"1025", "1009", "1010", "1025"}));
}

TEST(KeyboardWalkTest, SettingsDialogRowByRowThenTheButtons) {
  PipelineState state;
  SettingHistory history;
  SettingsDialog dialog(state, history);
  Open(dialog);
  // 取消 holds the focus on opening. Each stage's row: its thread-count
  // edit, then its pause trackbar (the spinners take no focus); then the
  // four capacities left to right; then 确定 and 取消.
  EXPECT_EQ(Walk(dialog, 18),
            (Ids{"2", "1011", "1023", "1012", "1025", "1013", "1026", "1014",
                 "1027", "1015", "1028", "1016", "1029", "1024", "1030", "1031",
                 "1032", "1", "2"}));
}

TEST(KeyboardWalkTest, ResultsDialogAndAboutBox) {
  PipelineState state;
  ResultsDialog results(state);
  Open(results);
  EXPECT_EQ(Walk(results, 2), (Ids{"1", "1009", "1"}));
  AboutBox about;
  Open(about);
  EXPECT_EQ(Walk(about, 1), (Ids{"1", "1"}));
}

}  // namespace
}  // namespace varnel::ui
