// Stepping the simulated clock from the keyboard: F10 (单步) from the main
// window and from every page of the inspector, and Shift+F10 (下一个状态变
// 化), which steps until some worker's state changes, as many single steps
// as a second, identical run needs for that change one step at a time.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <map>

#include "app/run_session.h"
#include "control_ids.h"
#include "inspect/run_history.h"
#include "inspector/inspector_window.h"
#include "inspector/run_recorder.h"
#include "simulation/simulation_control.h"
#include "window_harness.h"

namespace varnel::ui {
namespace {

using varnel::testing::WindowHarness;
using Mode = SimulationControl::Mode;

// A run on the simulated clock, started. With its clock stopped before the
// start, nothing runs but what the test steps: the window's timer cannot
// move the clock by the wall time that passes meanwhile.
struct SimulatedRun {
  explicit SimulatedRun(bool clockRunning = true) {
    h.Show();
    sim().SetMode(Mode::kSimulatedClock);
    sim().SetClockRunning(clockRunning);
    h.Click(kStartButton);
  }
  SimulationControl& sim() { return h.run.simulation(); }
  std::map<port::WorkerId, inspect::WorkerState> States() {
    h.run.recorder().Refresh();
    std::map<port::WorkerId, inspect::WorkerState> out;
    for (const auto& [id, w] : h.run.recorder().history().workers())
      out[id] = w.state();
    return out;
  }
  void Press(QWidget* w, int key, Qt::KeyboardModifiers mods = {}) {
    QApplication::setActiveWindow(w->window());
    QTest::keyClick(w, static_cast<Qt::Key>(key), mods);
  }

  WindowHarness h;
};

TEST(SteppingKeysTest, F10StepsFromTheMainWindowStoppingTheClock) {
  SimulatedRun r;
  ASSERT_TRUE(r.sim().clockRunning());
  const std::uint64_t before = r.sim().Steps();
  r.Press(&r.h.dlg, Qt::Key_F10);
  EXPECT_FALSE(r.sim().clockRunning());
  EXPECT_EQ(r.sim().Steps(), before + 1);
  EXPECT_FALSE(r.sim().status().isEmpty());
  r.Press(&r.h.dlg, Qt::Key_F10);
  EXPECT_EQ(r.sim().Steps(), before + 2);
}

TEST(SteppingKeysTest, F10StepsFromEveryPageOfTheInspector) {
  SimulatedRun r(false);
  r.h.run.OpenInspector();
  InspectorWindow* inspector = r.h.run.inspector();
  ASSERT_NE(inspector, nullptr);
  QTabWidget* tabs = inspector->tabs();
  ASSERT_GE(tabs->count(), 5);
  for (int page = 0; page < tabs->count(); ++page) {
    SCOPED_TRACE(tabs->tabText(page).toStdString());
    tabs->setCurrentIndex(page);
    const std::uint64_t before = r.sim().Steps();
    r.Press(tabs->currentWidget(), Qt::Key_F10);
    EXPECT_EQ(r.sim().Steps(), before + 1);
  }
}

TEST(SteppingKeysTest, ShiftF10StepsToTheNextChangeOfAnyWorkersState) {
  SimulatedRun keyed(false);
  SimulatedRun single(false);  // the same run, one step at a time
  int longest = 0;
  for (int change = 0; change < 40; ++change) {
    SCOPED_TRACE("change " + std::to_string(change + 1));
    const auto was = single.States();
    ASSERT_EQ(keyed.States(), was);
    int steps = 0;
    while (single.States() == was && steps < 10000) {
      ASSERT_FALSE(single.sim().Step().isEmpty());
      ++steps;
    }
    ASSERT_GE(steps, 1);
    longest = std::max(longest, steps);
    const std::uint64_t before = keyed.sim().Steps();
    keyed.Press(&keyed.h.dlg, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(keyed.sim().Steps() - before, static_cast<std::uint64_t>(steps));
    EXPECT_EQ(keyed.States(), single.States());
    EXPECT_NE(keyed.States(), was);
  }
  // Some changes take several single steps (the window's updates between
  // them change no worker's state): one key press covers them all.
  EXPECT_GT(longest, 3);
}

}  // namespace
}  // namespace varnel::ui
