// The schedule check in the window: the verdict of a deadlocking preset in
// words, a check stopped by its button, and the schedule found replayed on
// the simulated clock, standing still at the deadlock when it ends.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <memory>
#include <thread>

#include "checking/check_panel.h"
#include "checking/schedule_check.h"
#include "inspector/run_recorder.h"
#include "move_gate.h"
#include "protocol.h"
#include "simulation/simulation_control.h"
#include "window_harness.h"

namespace varnel::ui {
namespace {

using varnel::testing::WindowHarness;

// Lets the window thread take the check's news until `done` (the check
// runs on a thread of its own; nothing here sleeps for a state).
template <typename Done>
bool PumpUntil(Done done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 60'000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return done();
}

class CheckPanelTest : public ::testing::Test {
 protected:
  CheckPanelTest() : panel(h.run.simulation()) {
    h.Show();
    h.SetThreadCounts({1, 1, 1, 1, 1, 1});
    for (BufferState& b : h.state.buffers) b.capacity = 1;
  }
  void UsePreset(const char* name) {
    h.state.protocol =
        std::make_shared<const Protocol>(FindPreset(name)->protocol);
  }
  WindowHarness h;
  CheckPanel panel;
};

TEST_F(CheckPanelTest, DeadlockFoundAndReplayedToItsState) {
  UsePreset("Put 先加锁再等待空位");
  ASSERT_TRUE(panel.checkButton()->isEnabled());
  panel.checkButton()->click();
  ASSERT_TRUE(PumpUntil([&] { return !panel.scheduleCheck().running(); }));
  EXPECT_EQ(panel.verdictText()->text().toStdString(),
            "找到死锁（第 6 步）：Put #1 持有 Buffer1 的锁，等待 Buffer1 "
            "的空位；Move1 #1 等待 Buffer1 的锁：互相等待，永远不会继续。");
  ASSERT_TRUE(panel.replayButton()->isEnabled());

  panel.replayButton()->click();
  SimulationControl& sim = h.run.simulation();
  ASSERT_EQ(sim.mode(), SimulationControl::Mode::kSimulatedClock);
  ASSERT_NE(h.state.moveGate, nullptr);
  EXPECT_EQ(h.state.moveGate->schedule().size(), 6u);
  // Fast-forwarded, the clock goes until the schedule is done, and
  // stops there.
  ASSERT_TRUE(sim.FastForwardTo(3'600'000));
  for (int tick = 0; tick < 100000 && sim.fastForwarding(); ++tick) {
    sim.Tick();
  }
  EXPECT_TRUE(h.state.moveGate->Done());
  EXPECT_FALSE(sim.clockRunning());
  EXPECT_EQ(sim.status().toStdString(),
            "调度的 6 步已走完：时钟停在它找到的状态。");
  h.run.recorder().Refresh();
  const port::Snapshot& snap = h.run.recorder().snapshot();
  int blocked = 0;
  for (const port::WorkerInfo& w : snap.workers) {
    blocked += w.block == port::Block::kSemaphore ||
               w.block == port::Block::kMutex;
  }
  EXPECT_EQ(blocked, 6);
}

TEST_F(CheckPanelTest, StopEndsACheckThatCannotFinish) {
  h.SetThreadCounts({2, 2, 2, 2, 2, 2});
  for (BufferState& b : h.state.buffers) b.capacity = 10;
  panel.StartCheck(600);
  ASSERT_TRUE(panel.cancelButton()->isEnabled());
  panel.cancelButton()->click();
  ASSERT_TRUE(PumpUntil([&] { return !panel.scheduleCheck().running(); }));
  EXPECT_EQ(panel.verdictText()->text().left(5).toStdString(), "检查已停止");
  EXPECT_FALSE(panel.replayButton()->isEnabled());
}

TEST_F(CheckPanelTest, NoCheckWhileARunIsOn) {
  h.Click(kStartButton);
  panel.Refresh();
  EXPECT_FALSE(panel.checkButton()->isEnabled());
}

}  // namespace
}  // namespace varnel::ui
