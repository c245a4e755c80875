// The simulated clock as the user drives it from the inspector: a clock
// stopped before a run stays stopped when the run starts, a fast-forward to
// a moment already passed says so, the status line tells what the clock did
// last (not a step from before a fast-forward), and saving a run or
// exporting a trace says where the file went.

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "app/run_session.h"
#include "control_ids.h"
#include "inspector/inspector_window.h"
#include "inspector/pages/simulation_panel.h"
#include "inspector/run_recorder.h"
#include "modal_script.h"
#include "simulation/simulation_control.h"
#include "window_harness.h"

namespace varnel::ui {
namespace {

using varnel::testing::WindowHarness;
using varnel::ui::testing::ModalScript;
using Mode = SimulationControl::Mode;

class SimulatedClockTest : public ::testing::Test {
 protected:
  SimulatedClockTest() : sim(h.run.simulation()) {
    h.Show();
    sim.SetMode(Mode::kSimulatedClock);
    h.run.OpenInspector();
    panel = h.run.inspector()->simulationPanel();
  }

  // Runs the clock to `ms` as the window's timer does.
  void FastForward(std::int64_t ms) {
    ASSERT_TRUE(sim.FastForwardTo(ms));
    for (int tick = 0; sim.fastForwarding() && tick < 100000; ++tick)
      sim.Tick();
    ASSERT_FALSE(sim.fastForwarding());
  }
  std::string StatusLine() const {
    return panel->stepText()->text().toStdString();
  }

  WindowHarness h;
  SimulationControl& sim;
  SimulationPanel* panel = nullptr;
};

TEST_F(SimulatedClockTest, AClockStoppedBeforeTheRunStaysStoppedWhenItStarts) {
  ASSERT_TRUE(panel->clockButton()->isEnabled());
  panel->clockButton()->click();  // 暂停时钟
  ASSERT_FALSE(sim.clockRunning());
  h.Click(kStartButton);
  EXPECT_FALSE(sim.clockRunning());
  EXPECT_EQ(panel->clockButton()->text().toStdString(), "继续时钟");
  EXPECT_TRUE(panel->stepButton()->isEnabled());
  for (int tick = 0; tick < 50; ++tick) sim.Tick();
  EXPECT_EQ(sim.NowMs(), 0) << "the stopped clock ran";
  panel->stepButton()->click();
  EXPECT_FALSE(StatusLine().empty());
}

TEST_F(SimulatedClockTest, AFastForwardToAPassedMomentSaysSo) {
  h.Click(kStartButton);
  FastForward(3000);
  EXPECT_FALSE(sim.FastForwardTo(1000));
  EXPECT_FALSE(sim.FastForwardTo(3000));
  EXPECT_EQ(sim.NowMs(), 3000);
  EXPECT_EQ(StatusLine(), "3.000 秒已经过去：模拟时钟已在 3.000 秒。");
}

TEST_F(SimulatedClockTest, AfterAFastForwardTheLastStepIsNoLongerShown) {
  h.Click(kStartButton);
  sim.SetClockRunning(false);
  const QString step = sim.Step();
  ASSERT_FALSE(step.isEmpty());
  // Shown with its names kept whole (unbreakable spaces).
  EXPECT_EQ(panel->stepText()->text().replace(QChar(0xa0), QLatin1Char(' ')),
            step);
  FastForward(5000);
  EXPECT_EQ(StatusLine(), "已快进到 5.000 秒。");
}

TEST_F(SimulatedClockTest, SavingARunSaysWhereItWent) {
  h.Click(kStartButton);
  FastForward(4000);
  h.Click(kEndButton);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("run.varnel-run.json"));
  ASSERT_EQ(sim.Save(path), std::nullopt);
  ASSERT_TRUE(QFileInfo::exists(path));
  EXPECT_EQ(panel->stepText()->text(),
            QStringLiteral("运行已保存到“%1”。").arg(path));
}

TEST_F(SimulatedClockTest, ExportingATraceSaysWhereItWent) {
  h.Click(kStartButton);
  FastForward(4000);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("trace.json"));
  ModalScript script;
  script
      .On(
          QStringLiteral("save dialog"),
          [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; },
          [&](QWidget* w) {
            auto* save = static_cast<QFileDialog*>(w);
            save->selectFile(path);
            static_cast<QDialog*>(save)->accept();
          })
      .OnNotice(QStringLiteral("跟踪已导出到“%1”。").arg(path));
  script.Start();
  h.run.inspector()->exportButton()->click();
  EXPECT_TRUE(script.Done());
  EXPECT_TRUE(QFileInfo::exists(path));
}

}  // namespace
}  // namespace varnel::ui
