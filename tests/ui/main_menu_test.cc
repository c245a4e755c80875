// The menu bar of the main window: above the client area, which keeps its
// template's layout; 运行 doing what the buttons do and enabled as they
// are; 模拟 switching the mode and stepping; 帮助 opening the help window.

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextBrowser>
#include <string>
#include <vector>

#include "app/run_session.h"
#include "builder/dialog_builder.h"
#include "control_ids.h"
#include "inspector/inspector_window.h"
#include "main_templates.h"
#include "scoped_language.h"
#include "simulation/simulation_control.h"
#include "window_harness.h"
#include "windows/main_menu.h"

namespace varnel::testing {
namespace {

// Drives the main window's menu bar by triggering its actions and compares the outcome with what
// the window, the run and the simulation report. One helper lists the bar's titles in order; the
// other turns the enabled state of the run entries into digits that can be compared directly with
// the harness's phase strings. Actions are triggered without opening a menu, and their effects are
// read back at once. The order of steps matters inside a test, because later entries depend on the
// phase or mode that earlier ones left.
std::vector<std::string> Titles(const QMenuBar& bar) {
  std::vector<std::string> out;
  for (QAction* a : bar.actions()) out.push_back(a->text().toStdString());
  return out;
}

// Adds one digit per entry in the order of m.run: Start, Pause, Continue, End, Reset, Settings.
// With Pause and End disabled the result is "101011". Reordering m.run would break the comparison
// with the phase strings.
std::string Enabled(const ui::MainMenu& m) {
  std::string out;
  for (QAction* a : m.run) out += a->isEnabled() ? '1' : '0';
  return out;
}

TEST(MainMenuTest, SitsAboveTheClientAreaWhichKeepsItsTemplateLayout) {
  WindowHarness h;
  h.Show();
  const ui::MainMenu& m = h.dlg.menu();
  ASSERT_NE(m.bar, nullptr);
  EXPECT_EQ(Titles(*m.bar), (std::vector<std::string>{"运行(&R)", "查看(&V)",
                                                      "模拟(&M)", "帮助(&H)"}));
  // QRect::bottom() is the last row inside the rectangle, so 1 is added to get the first row below
  // the bar: a bar covering rows 0 to 21 gives 22.
  const int top = m.bar->geometry().bottom() + 1;
  EXPECT_EQ(m.bar->geometry().top(), 0);
  EXPECT_GT(top, 10);
  EXPECT_EQ(m.bar->width(), h.dlg.width());

  // The same template without a menu bar: every control in the same place,
  // only lower by the bar.
  QDialog plain;
  const ui::ControlMap controls =
      ui::BuildDialog(plain, res::kMainDialogTemplate);
  for (const res::ControlSpec& c : res::kMainDialogTemplate.controls) {
    // Controls that share kNoId cannot be told apart by a lookup, so they are left out of the
    // comparison.
    if (c.id == res::kNoId) continue;
    SCOPED_TRACE(c.id);
    const QWidget* there = controls.Find(c.id);
    const QWidget* here = h.dlg.controls().Find(c.id);
    // Both pointers are dereferenced in the next check, so a missing control must end the test
    // here.
    ASSERT_TRUE(there && here);
    EXPECT_EQ(here->geometry(), there->geometry().translated(0, top));
  }
  EXPECT_EQ(h.dlg.size(), plain.size() + QSize(0, top));
}

TEST(MainMenuTest, RunEntriesDoWhatTheirButtonsDoAndFollowThem) {
  WindowHarness h;
  h.Show();
  const ui::MainMenu& m = h.dlg.menu();
  std::vector<std::string> texts;
  for (QAction* a : m.run) texts.push_back(a->text().toStdString());
  EXPECT_EQ(texts, (std::vector<std::string>{"开始(&S)", "暂停(&P)", "继续(&C)",
                                             "结束(&E)", "复位(&R)",
                                             "参数设置(&T)..."}));
  EXPECT_EQ(Enabled(m), kOpened);
  m.run[0]->trigger();  // 开始
  EXPECT_EQ(h.Phase(), kRunning);
  EXPECT_EQ(Enabled(m), kRunning);
  // Lets the run advance by 3000 ms of simulated time, so that Pause meets a run in progress.
  h.env.RunFor(3000);
  m.run[1]->trigger();  // 暂停
  EXPECT_EQ(h.Phase(), kPaused);
  EXPECT_EQ(Enabled(m), kPaused);
  m.run[0]->trigger();  // disabled: nothing happens
  EXPECT_EQ(h.Phase(), kPaused);
  m.run[2]->trigger();  // 继续
  m.run[3]->trigger();  // 结束
  EXPECT_EQ(h.Phase(), kEnded);
  EXPECT_EQ(Enabled(m), kEnded);
  EXPECT_EQ(h.dialogs.resultsShown, 1);
  m.run[4]->trigger();  // 复位
  EXPECT_EQ(h.Phase(), kIdle);
  EXPECT_EQ(Enabled(m), kIdle);
  m.run[5]->trigger();  // 参数设置
  EXPECT_EQ(h.dialogs.settingsShown, 1);
}

TEST(MainMenuTest, SimulationEntriesSwitchTheModeAndStep) {
  WindowHarness h;
  h.Show();
  const ui::MainMenu& m = h.dlg.menu();
  ui::SimulationControl& sim = h.run.simulation();
  EXPECT_TRUE(m.realThreads->isChecked());
  EXPECT_FALSE(m.step->isEnabled());
  // The switch has to come before Start: the mode entries are disabled during a run, as the check
  // after the click shows.
  m.simulatedClock->trigger();
  EXPECT_EQ(sim.mode(), ui::SimulationControl::Mode::kSimulatedClock);
  EXPECT_TRUE(m.simulatedClock->isChecked());
  EXPECT_TRUE(m.step->isEnabled());
  h.Click(kStartButton);
  EXPECT_FALSE(m.realThreads->isEnabled()) << "only between runs";
  const std::uint64_t before = sim.Steps();
  m.step->trigger();
  // A single step leaves the clock standing, which is why the count can be expected to be exactly
  // one higher.
  EXPECT_FALSE(sim.clockRunning());
  EXPECT_EQ(sim.Steps(), before + 1);
  m.nextChange->trigger();
  // The step above already brought the count to before + 1. Going to the next change may take
  // several steps, so the test asks for at least one more and fixes no number.
  EXPECT_GT(sim.Steps(), before + 1);
  m.fastForward->trigger();  // asks for the moment on the run-mode page
  ASSERT_NE(h.run.inspector(), nullptr);
  EXPECT_TRUE(h.run.inspector()->isVisible());
}

TEST(MainMenuTest, HelpTellsWhatEachWindowShows) {
  WindowHarness h;
  h.Show();
  h.dlg.menu().help->trigger();
  // The help window is found by its object name among the main window's children. The test goes on
  // while it is visible, so opening it must not block the trigger.
  auto* help = h.dlg.findChild<QDialog*>(QStringLiteral("HelpWindow"));
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_EQ(help->windowTitle().toStdString(), "使用说明");
  const QString text = help->findChild<QTextBrowser*>()->toPlainText();
  for (const char* topic : {"主窗口", "线程观察", "模拟时钟", "运行文件", "F10",
                            "Shift+F10", "显示比例"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(topic))) << topic;
}

TEST(MainMenuTest, InEnglish) {
  // Declared ahead of the harness so that the language is in effect when the window builds its
  // texts, and is destroyed after the window.
  ScopedLanguage english(Language::kEnglish);
  WindowHarness h;
  h.Show();
  EXPECT_EQ(
      Titles(*h.dlg.menu().bar),
      (std::vector<std::string>{"&Run", "&View", "&Simulation", "&Help"}));
  EXPECT_EQ(h.dlg.menu().run[0]->text().toStdString(), "&Start");
  h.dlg.menu().help->trigger();
  auto* help = h.dlg.findChild<QDialog*>(QStringLiteral("HelpWindow"));
  ASSERT_NE(help, nullptr);
  EXPECT_EQ(help->windowTitle().toStdString(), "How to use");
  const QString text = help->findChild<QTextBrowser*>()->toPlainText();
  for (const char* topic : {"Main window", "Inspector", "Simulated clock",
                            "Run files", "Shift+F10"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(topic))) << topic;
}

}  // namespace
}  // namespace varnel::testing
