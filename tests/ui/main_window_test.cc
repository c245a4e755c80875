// The main window driven as the user drives it: real widgets (offscreen),
// the simulated clock and stand-in dialogs.

#include <gtest/gtest.h>
#include <algorithm>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <memory>

#include "main_templates.h"
#include "port/thread_env.h"
#include "scaled_sleep_clock.h"
#include "window_harness.h"
#include "windows/about_box.h"

namespace varnel::testing {
namespace {

using port::Activity;

// Runs the main window through whole sessions: clicks and keys give the commands, the environment
// lets the workers run, and the window's texts, lists and bars are compared with the shared
// pipeline state. Most tests use the harness, where time passes in simulated milliseconds when a
// test asks for it. Two helpers read environment snapshots to find a worker in the middle of a
// transfer and the locks that are held. The last two tests use real threads with scaled sleeps and
// Qt's event loop, and destroy the session, the window and the environment in that order.
const char* const kResetTexts[][2] = {
    {"1028", "已放入的数据个数："}, {"1030", "Buffer1空闲个数："},
    {"1029", "Buffer1数据个数："},  {"1034", "已放入的数据个数："},
    {"1036", "Buffer2空闲个数："},  {"1035", "Buffer2数据个数："},
    {"1037", "已放入的数据个数："}, {"1039", "Buffer3空闲个数："},
    {"1038", "Buffer3数据个数："},  {"1040", "已放入的数据个数："},
    {"1042", "Buffer4空闲个数："},  {"1041", "Buffer4数据个数："},
    {"1043", "总线程个数："},       {"1044", "等待/阻塞线程数："},
    {"1045", "运行线程数："},
};

// The worker that holds every lock of its transfer, if any, and its lock.
struct Holder {
  // Keeps kNoWorker when the search finds nobody; callers test for that value before using the
  // name.
  port::WorkerId worker = port::kNoWorker;
  std::string name;
};

// Returns the first match in snapshot order, or a default Holder if there is none. Searching
// backwards from position 0 can match nowhere but at the start, so this is a prefix test: "Put"
// accepts "Put#1", and the empty default accepts every name. The answer describes the moment of
// the snapshot, so a test must ask again after letting time pass.
Holder TransferringWorker(port::Env& env, const std::string& prefix = "") {
  const port::Snapshot snap = env.Inspect();
  for (const port::WorkerInfo& w : snap.workers) {
    if (w.activity == Activity::kTransferring && !w.stopped &&
        w.name.rfind(prefix, 0) == 0)
      return {w.id, w.name};
  }
  return {};
}

// Writes each held lock as its name and its owner's number, for example "Buffer1.lock@3".
// Comparing two such lists therefore shows both a change in which locks are held and a change of
// owner.
std::vector<std::string> OwnedLocks(port::Env& env) {
  std::vector<std::string> owned;
  for (const port::LockInfo& l : env.Inspect().locks)
    if (l.owner != port::kNoWorker)
      owned.push_back(l.name + "@" + std::to_string(l.owner));
  return owned;
}

TEST(MainWindowTest, OpensWithTemplateTextsAndAllButtonsEnabled) {
  WindowHarness h;
  h.Show();
  EXPECT_EQ(h.dlg.windowTitle(), QStringLiteral("Varnel"));
  EXPECT_EQ(h.Phase(), kOpened);
  for (const res::ControlSpec& c : res::kMainDialogTemplate.controls) {
    if (c.kind == res::ControlKind::kStatic && c.id != res::kNoId) {
      EXPECT_EQ(h.Text(c.id), c.text) << c.id;
    }
  }
  EXPECT_EQ(h.Text(kBuffer3PutLabel), "已放入数据个数");  // no colon at first
  EXPECT_EQ(h.Text(kWaitingThreadsLabel), "等待/阻塞线程个数：");
  for (int id : {kBuffer1List, kBuffer2List, kBuffer3List, kBuffer4List})
    EXPECT_TRUE(h.Items(id).empty());
  for (int id : {kBuffer1Bar, kBuffer2Bar, kBuffer3Bar, kBuffer4Bar})
    EXPECT_EQ(h.BarPos(id), 0);
  // SetUpWindow bound the labels and bars, not the lists.
  EXPECT_EQ(h.state.totalLabel, kTotalThreadsLabel);
  EXPECT_EQ(h.state.waitingLabel, kWaitingThreadsLabel);
  EXPECT_EQ(h.state.runningLabel, kRunningThreadsLabel);
  EXPECT_EQ(h.state.buffers[0].fillBar, kBuffer1Bar);
  EXPECT_EQ(h.state.buffers[3].putLabel, kBuffer4PutLabel);
  // Zero means that no list is bound yet; Start sets the list's control id, as the short run below
  // checks.
  EXPECT_EQ(h.state.buffers[0].list, 0);
  EXPECT_FALSE(h.dlg.appIcon().isNull());
  EXPECT_FALSE(h.dlg.windowIcon().isNull());
}

TEST(MainWindowTest, PhaseTable) {
  WindowHarness h;
  h.Show();
  EXPECT_EQ(h.Phase(), kOpened);
  h.Click(kStartButton);
  EXPECT_EQ(h.dialogs.inputSourceShown, 1);
  EXPECT_EQ(h.Phase(), kRunning);
  h.env.RunFor(1000);
  h.Click(kPauseButton);
  EXPECT_EQ(h.Phase(), kPaused);
  h.Click(kContinueButton);
  EXPECT_EQ(h.Phase(), kRunning);
  h.env.RunFor(1000);
  std::string phaseDuringResults;
  // The phase has to be recorded from inside the results dialog. After Click returns, the test
  // could no longer tell whether the buttons changed before or after the dialog was shown.
  h.dialogs.onResults = [&] { phaseDuringResults = h.Phase(); };
  h.Click(kEndButton);
  EXPECT_EQ(h.dialogs.resultsShown, 1);
  EXPECT_EQ(phaseDuringResults, kEnded);  // the results dialog opens over Ended
  EXPECT_EQ(h.Phase(), kEnded);
  h.Click(kSettingsButton);
  EXPECT_EQ(h.dialogs.settingsShown, 1);
  EXPECT_EQ(h.state.paramsSet, 1);
  EXPECT_EQ(h.Phase(), kEnded);
  h.Click(kResetButton);
  EXPECT_EQ(h.Phase(), kIdle);
  h.Click(kSettingsButton);
  EXPECT_EQ(h.Phase(), kIdle);
  h.Click(kStartButton);
  EXPECT_EQ(h.Phase(), kRunning);
  EXPECT_EQ(h.dialogs.inputSourceShown, 2);
  // Disabled buttons do nothing.
  h.Click(kStartButton);
  h.Click(kSettingsButton);
  h.Click(kResetButton);
  // Both counters stand at 2 from the earlier clicks. If a disabled button still reached its
  // command, one of them would have risen.
  EXPECT_EQ(h.dialogs.inputSourceShown, 2);
  EXPECT_EQ(h.dialogs.settingsShown, 2);
  EXPECT_EQ(h.Phase(), kRunning);
}

// Each block builds a fresh harness, because a command changes the buttons and would otherwise
// alter the starting point of the next case. The phase digits stand for Start, Pause, Continue,
// End, Reset and Settings, so "110111" has just Continue off.
TEST(MainWindowTest, CommandsBeforeTheFirstRun) {
  {
    WindowHarness h;
    h.Click(kPauseButton);
    EXPECT_EQ(h.Phase(), "101011");  // Pause and End off, Continue on
  }
  {
    WindowHarness h;
    h.Click(kContinueButton);
    EXPECT_EQ(h.Phase(), "110111");  // Continue off
  }
  {
    WindowHarness h;
    h.Click(kEndButton);
    // Start and Continue stay enabled; no slot held a worker, so the total
    // is not lowered (it never goes below zero) and its label not written.
    EXPECT_EQ(h.Phase(), "101011");
    EXPECT_EQ(h.state.totalThreads.load(), 0);
    EXPECT_EQ(h.Text(kTotalThreadsLabel), "总线程个数：");
    EXPECT_EQ(h.Text(kWaitingThreadsLabel), "等待/阻塞线程数：0");
    EXPECT_EQ(h.Text(kRunningThreadsLabel), "运行线程数：0");
    EXPECT_EQ(h.dialogs.resultsShown, 1);
    // A run after it counts from 0.
    h.Click(kStartButton);
    EXPECT_EQ(h.Text(kTotalThreadsLabel), "总线程个数：12");
  }
  {
    WindowHarness h;
    h.Click(kResetButton);
    EXPECT_EQ(h.Phase(),
              "111101");  // Start on, Reset off, the rest as they were
    // The table holds control ids as text, so they are converted before the lookup. Reset writes
    // these texts even when there has been no run.
    for (const auto& [id, text] : kResetTexts)
      EXPECT_EQ(h.Text(std::stoi(id)), text);
  }
  {
    WindowHarness h;
    h.Click(kSettingsButton);
    EXPECT_EQ(h.Phase(), kOpened);
    EXPECT_EQ(h.state.paramsSet, 1);
  }
}

TEST(MainWindowTest, DeclinedStartChangesNothing) {
  WindowHarness h;
  h.Show();
  h.dialogs.confirm = false;
  const std::string before = h.Picture();
  h.Click(kStartButton);
  EXPECT_EQ(h.dialogs.inputSourceShown, 1);
  EXPECT_EQ(h.Picture(), before);
  EXPECT_EQ(h.Phase(), kOpened);
  // Declining must come before anything is created: neither workers nor semaphores may exist, and
  // the list ids stay unbound.
  EXPECT_TRUE(h.env.Inspect().workers.empty());
  EXPECT_TRUE(h.env.Inspect().semaphores.empty());
  EXPECT_EQ(h.state.totalThreads.load(), 0);
  EXPECT_EQ(h.state.buffers[0].list, 0);
  // Time is allowed to pass so that a worker started by mistake would get the chance to change the
  // picture.
  h.env.RunFor(5000);
  EXPECT_EQ(h.Picture(), before);
  // Start can be given again at once.
  h.Click(kStartButton);
  EXPECT_EQ(h.dialogs.inputSourceShown, 2);
}

TEST(MainWindowTest, ShortRunOnTheSimulatedClock) {
  WindowHarness h;
  h.Show();
  h.SetSpeeds({2000, 3000, 4000, 4000, 4000,
               4000});  // as the settings dialog sets them
  h.Click(kStartButton);
  EXPECT_EQ(h.Text(kTotalThreadsLabel), "总线程个数：12");
  EXPECT_EQ(h.state.buffers[0].list, kBuffer1List);

  // 2000 ms: both Put workers make ")" and one of them places it at once.
  h.env.RunFor(2250);
  EXPECT_EQ(h.Items(kBuffer1List), (std::vector<std::string>{")"}));
  // While workers run, this label and the waiting label are written with an ASCII colon; End
  // writes them with a full-width one. The expected strings must keep that difference. The two
  // numbers add up to the total of 12.
  EXPECT_EQ(h.Text(kRunningThreadsLabel), "运行线程数:1");
  EXPECT_EQ(h.Text(kWaitingThreadsLabel), "等待/阻塞线程数:11");
  EXPECT_EQ(h.Text(kBuffer1CountLabel),
            "Buffer1数据个数：");  // not yet counted
  EXPECT_EQ(h.BarPos(kBuffer1Bar), 0);

  // 2500 ms: the first hold is over, the second Put holds the lock.
  h.env.RunFor(350);  // now 2600
  EXPECT_EQ(h.Items(kBuffer1List), (std::vector<std::string>{")", ")"}));
  EXPECT_EQ(h.Text(kBuffer1CountLabel), "Buffer1数据个数：1");
  EXPECT_EQ(h.Text(kBuffer1FreeLabel), "Buffer1空闲个数：9");
  EXPECT_EQ(h.Text(kBuffer1PutLabel), "已放入的数据个数：1");
  EXPECT_EQ(h.Text(kRunningThreadsLabel), "运行线程数:1");

  // Run until the first item has gone all the way through.
  ASSERT_TRUE(
      h.env.RunUntil([&] { return ConsumedTotal(h.state) >= 1; }, 60'000));
  h.env.Settle();
  EXPECT_GT(h.state.runTimeMs.load(), 0);
  EXPECT_GE(h.state.buffers[3].putCount.load(), 1);
  EXPECT_EQ(
      h.Text(kBuffer4PutLabel),
      "已放入的数据:" + std::to_string(h.state.buffers[3].putCount.load()));

  // Wherever no lock is held, the window shows exactly the state.
  const std::string kCountTexts[] = {"Buffer1数据个数：", "Buffer2数据个数：",
                                     "Buffer3数据个数：", "Buffer4数据个数："};
  const std::string kFreeTexts[] = {"Buffer1空闲个数：", "Buffer2空闲个数：",
                                    "Buffer3空闲个数：", "Buffer4空闲个数："};
  h.env.RunFor(7'000);
  const port::Snapshot snap = h.env.Inspect();
  // A buffer whose lock is held is skipped because its list may be one item ahead of its count, as
  // it was at 2250 ms above. Without a holder, list, labels and state have to agree.
  for (int i = 0; i < kBufferCount; ++i) {
    const BufferState& b = h.state.buffers[i];
    bool locked = false;
    if (const port::LockInfo* l = snap.FindLock(b.lock->id()))
      locked = l->owner != port::kNoWorker;
    if (locked) continue;
    EXPECT_EQ(h.List(b.list)->count(), b.count) << "buffer " << i;
    EXPECT_EQ(h.Text(b.countLabel), kCountTexts[i] + std::to_string(b.count));
    EXPECT_EQ(h.Text(b.freeLabel),
              kFreeTexts[i] + std::to_string(FreePlaces(b)));
  }
  EXPECT_EQ(h.Text(kTotalThreadsLabel), "总线程个数：12");
  EXPECT_GT(h.state.buffers[0].putCount.load(), 4);
}

TEST(MainWindowTest, PauseHoldsEverythingStillAndContinueCompletesTheTransfer) {
  WindowHarness h;
  h.Show();
  h.SetSpeeds({2000, 3000, 4000, 4000, 4000, 4000});
  h.Click(kStartButton);
  // A Put worker inside its transfer, holding Buffer1's lock.
  ASSERT_TRUE(h.env.RunUntil(
      [&] { return TransferringWorker(h.env, "Put").worker != 0; }, 10'000));
  // Moves 100 ms into the 500 ms hold, so that Pause falls inside it. The holder is looked up
  // again afterwards, since the earlier answer belonged to an earlier moment.
  h.env.RunFor(100);
  const Holder holder = TransferringWorker(h.env, "Put");
  ASSERT_NE(holder.worker, port::kNoWorker);
  const std::vector<std::string> locks = OwnedLocks(h.env);
  // A Put worker needs just Buffer1's lock. Expecting the complete list also shows that no other
  // worker is in a transfer when Pause comes.
  ASSERT_EQ(locks, (std::vector<std::string>{"Buffer1.lock@" +
                                             std::to_string(holder.worker)}));
  const int putBefore = h.state.buffers[0].putCount.load();

  h.Click(kPauseButton);
  EXPECT_EQ(h.Phase(), kPaused);
  const std::string still = h.Picture();
  // A minute is far longer than the hold and the longest speed set here, 4000 ms, so a worker that
  // was not suspended would have changed the picture.
  h.env.RunFor(60'000);
  EXPECT_EQ(h.Picture(), still);
  EXPECT_EQ(OwnedLocks(h.env), locks);  // the lock stays held
  EXPECT_EQ(h.state.buffers[0].putCount.load(), putBefore);
  for (const port::WorkerInfo& w : h.env.Inspect().workers)
    EXPECT_TRUE(w.suspended) << w.name;

  h.Click(kContinueButton);
  EXPECT_EQ(h.Phase(), kRunning);
  // One millisecond is enough: the rest of the hold, at most 400 ms, ran out during the minute of
  // pause, and the worker merely has to be allowed to go on.
  h.env.RunFor(1);
  // The held transfer completes: the item is counted, the lock given back.
  EXPECT_EQ(h.state.buffers[0].putCount.load(), putBefore + 1);
  EXPECT_EQ(h.Text(kBuffer1PutLabel),
            "已放入的数据个数：" + std::to_string(putBefore + 1));
  // The check is on lock and owner together, because another worker may already have taken
  // Buffer1's lock.
  for (const std::string& l : OwnedLocks(h.env))
    EXPECT_NE(l, "Buffer1.lock@" + std::to_string(holder.worker));
}

TEST(MainWindowTest, EndDuringTheHoldReturnsAtOnceAndKeepsWhatWorkersLeft) {
  WindowHarness h;
  h.Show();
  h.SetSpeeds({2000, 3000, 4000, 4000, 4000, 4000});
  h.Click(kStartButton);
  // Gives items time to reach the buffers, so that a Move worker will have something to carry.
  h.env.RunFor(9'000);
  ASSERT_TRUE(h.env.RunUntil(
      [&] { return TransferringWorker(h.env, "Move").worker != 0; }, 30'000));
  h.env.RunFor(200);  // in the middle of the 500 ms hold
  ASSERT_NE(TransferringWorker(h.env).worker, port::kNoWorker);

  // Lists, per-buffer labels and bars.
  auto picture = [&h] {
    // The text is cut before the total label, 1043, because End rewrites the thread labels to 0.
    // What is left, with the bar positions appended, must not change.
    std::string p = h.Picture();
    return p.substr(0, p.find("1043:")) +
           std::to_string(h.BarPos(kBuffer1Bar)) +
           std::to_string(h.BarPos(kBuffer2Bar)) +
           std::to_string(h.BarPos(kBuffer3Bar)) +
           std::to_string(h.BarPos(kBuffer4Bar));
  };
  const std::string before = picture();
  QElapsedTimer wall;
  wall.start();
  h.Click(kEndButton);
  // This is real time, unlike the simulated 500 ms hold. Its purpose is to catch a click that
  // blocks the window.
  EXPECT_LT(wall.elapsed(), 2000);
  EXPECT_EQ(picture(), before);
  EXPECT_EQ(h.Text(kTotalThreadsLabel), "总线程个数：0");
  EXPECT_EQ(h.Text(kWaitingThreadsLabel), "等待/阻塞线程数：0");
  EXPECT_EQ(h.Text(kRunningThreadsLabel), "运行线程数：0");
  EXPECT_EQ(h.Phase(), kEnded);
  EXPECT_EQ(h.state.startClock.load(), 0);
  for (const port::WorkerInfo& w : h.env.Inspect().workers)
    EXPECT_TRUE(w.stopped) << w.name;

  // Nothing moves any more.
  const std::string ended = h.Picture();
  h.env.RunFor(30'000);
  EXPECT_EQ(h.Picture(), ended);
}

TEST(MainWindowTest, ResetWritesItsFifteenTextsAndZeroBars) {
  WindowHarness h;
  h.Show();
  h.Click(kStartButton);
  h.env.RunFor(8'000);
  h.Click(kEndButton);
  // Makes sure the run left something behind; otherwise the zeros checked below would prove
  // nothing.
  ASSERT_GT(h.state.buffers[0].putCount.load(), 0);
  // Planted so that the later check for 0 cannot pass merely because this run read nothing from a
  // file.
  h.state.fileReadPos = 77;
  h.Click(kResetButton);
  for (int id : {kBuffer1List, kBuffer2List, kBuffer3List, kBuffer4List})
    EXPECT_TRUE(h.Items(id).empty()) << id;
  for (const auto& [id, text] : kResetTexts)
    EXPECT_EQ(h.Text(std::stoi(id)), text) << id;
  for (int id : {kBuffer1Bar, kBuffer2Bar, kBuffer3Bar, kBuffer4Bar})
    EXPECT_EQ(h.BarPos(id), 0) << id;
  EXPECT_EQ(h.Phase(), kIdle);
  for (const BufferState& b : h.state.buffers) {
    EXPECT_EQ(b.count, 0);
    EXPECT_EQ(b.putCount.load(), 0);
  }
  EXPECT_EQ(h.state.fileReadPos, 0);
  EXPECT_EQ(h.state.runTimeMs.load(), 0);
  EXPECT_EQ(h.state.totalThreads.load(), 0);
}

TEST(MainWindowTest, UnequalThreadCountsAreVisitedExactly) {
  WindowHarness h;
  // The counts differ from stage to stage and add up to 10, with none for Get. A loop that used
  // one stage's count for another would miss a worker or touch an empty slot.
  h.SetThreadCounts({2, 2, 2, 1, 3, 0});
  h.Click(kStartButton);
  EXPECT_EQ(h.Text(kTotalThreadsLabel), "总线程个数：10");
  std::vector<std::string> names;
  for (const port::WorkerInfo& w : h.env.Inspect().workers)
    names.push_back(w.name);
  // Within a stage the worker with the highest index is listed first, so Move4 with three workers
  // gives #2, #1, #0.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "Put#1", "Put#0", "Move1#1", "Move1#0", "Move2#1",
                       "Move2#0", "Move3#0", "Move4#2", "Move4#1", "Move4#0"}));
  const StageState& move3 = h.state.stage(StageId::Move3);
  const StageState& move4 = h.state.stage(StageId::Move4);
  const StageState& get = h.state.stage(StageId::Get);
  // Slots are filled from 0 upwards and the rest keep kNoWorker: Move3 uses slot 0, Move4 uses
  // slots 0 to 2.
  EXPECT_NE(move3.threads.threadSlots[0].handle, port::kNoWorker);
  EXPECT_EQ(move3.threads.threadSlots[1].handle, port::kNoWorker);
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(move4.threads.threadSlots[i].handle, port::kNoWorker);
  EXPECT_EQ(move4.threads.threadSlots[3].handle, port::kNoWorker);
  for (const auto& s : get.threads.threadSlots)
    EXPECT_EQ(s.handle, port::kNoWorker);

  h.env.RunFor(3000);
  h.Click(kPauseButton);
  auto workers = h.env.Inspect().workers;
  ASSERT_EQ(workers.size(), 10u);
  for (const port::WorkerInfo& w : workers) EXPECT_TRUE(w.suspended) << w.name;
  h.Click(kContinueButton);
  for (const port::WorkerInfo& w : h.env.Inspect().workers)
    EXPECT_FALSE(w.suspended) << w.name;
  h.env.RunFor(3000);
  h.Click(kEndButton);
  for (const port::WorkerInfo& w : h.env.Inspect().workers)
    EXPECT_TRUE(w.stopped) << w.name;
  EXPECT_EQ(h.state.totalThreads.load(), 0);
  EXPECT_EQ(h.Text(kTotalThreadsLabel), "总线程个数：0");
}

TEST(MainWindowTest, ClosingDuringARunStopsTheWorkers) {
  for (int how = 0; how < 3; ++how) {
    // Held by pointer so that the whole harness can be destroyed inside the loop, right after its
    // window was closed during a run.
    auto h = std::make_unique<WindowHarness>();
    h->Show();
    h->Click(kStartButton);
    h->env.RunFor(2700);
    // The Escape case closes a paused run, so suspended workers have to be stopped as well.
    if (how == 1) h->Click(kPauseButton);
    switch (how) {
      case 0:
        h->dlg.close();  // the close box
        break;
      case 1:
        QTest::keyClick(&h->dlg, Qt::Key_Escape);
        break;
      case 2:
        h->List(kBuffer1List)->setFocus();
        QTest::keyClick(h->List(kBuffer1List),
                        Qt::Key_Return);  // no button focused
        break;
    }
    EXPECT_FALSE(h->dlg.isVisible()) << how;
    for (const port::WorkerInfo& w : h->env.Inspect().workers)
      EXPECT_TRUE(w.stopped) << w.name;
    // The widgets still exist after closing, so their contents can be compared to show that
    // nothing writes to the hidden window.
    const std::string closed = h->Picture();
    h->env.RunFor(10'000);
    EXPECT_EQ(h->Picture(), closed);
    h.reset();  // window, dialogs, Env: no crash
  }
}

TEST(MainWindowTest, AboutItemInTheSystemMenu) {
  WindowHarness h;
  h.Show();
  QMenu* menu = h.dlg.systemMenu();
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> actions = menu->actions();
  ASSERT_GE(actions.size(), 3);
  // A separator, the inspector, then the About item last.
  EXPECT_TRUE(actions[actions.size() - 3]->isSeparator());
  EXPECT_EQ(actions[actions.size() - 2]->text(),
            QStringLiteral("线程观察(&I)..."));
  EXPECT_EQ(actions.last()->text(), QStringLiteral("关于 Varnel(&A)..."));
  EXPECT_EQ(actions.last()->data().toUInt(), 16u);

  // Each command whose ID masked with 0xFFF0 is 16 opens a fresh About box.
  int shown = 0;
  // Must be called before the command that opens the box. That command blocks in the box's own
  // event loop, where the queued function then runs, checks the box and clicks OK; queued too
  // late, it would leave the test waiting.
  auto closeAbout = [&] {
    QTimer::singleShot(0, [&] {
      auto* about =
          qobject_cast<ui::AboutBox*>(QApplication::activeModalWidget());
      ASSERT_NE(about, nullptr);
      ++shown;
      EXPECT_EQ(about->windowTitle(), QStringLiteral("关于 Varnel"));
      auto* ok = about->controls().Get<QPushButton>(res::kIdOk);
      ASSERT_NE(ok, nullptr);
      EXPECT_EQ(ok->text(), QStringLiteral("确定"));
      ok->click();
    });
  };
  // Masking with 0xFFF0 drops the low four bits, so 16, 17 and 31 all give 16. The ids tried
  // afterwards, 32 and 0, stay 32 and 0.
  for (unsigned id : {16u, 17u, 31u}) {
    closeAbout();
    h.dlg.RunMenuCommand(id);
  }
  EXPECT_EQ(shown, 3);
  h.dlg.RunMenuCommand(32);  // not the About item: nothing modal opens
  h.dlg.RunMenuCommand(0);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

  // Through the menu item.
  closeAbout();
  actions.last()->trigger();
  EXPECT_EQ(shown, 4);
  EXPECT_TRUE(h.dlg.isVisible());

  // A right click on the background pops the menu up.
  QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5),
                      h.dlg.mapToGlobal(QPoint(5, 5)));
  // sendEvent delivers the event before it returns, so the menu can be checked on the next line.
  QApplication::sendEvent(&h.dlg, &e);
  EXPECT_TRUE(menu->isVisible());
  menu->hide();
}

TEST(MainWindowTest, AboutBoxDuringARunKeepsTheWorkersGoing) {
  WindowHarness h;
  h.Show();
  h.Click(kStartButton);
  // Queued first, because RunMenuCommand does not return until the box is closed. The function
  // lets the workers run and then closes the box itself.
  QTimer::singleShot(0, [&] {
    h.env.RunFor(3000);  // workers run while the About box is open
    QApplication::activeModalWidget()->close();
  });
  h.dlg.RunMenuCommand(16);
  EXPECT_FALSE(h.Items(kBuffer1List).empty());
  EXPECT_EQ(h.Phase(), kRunning);
}

TEST(MinimizedIconPosTest, TruncatesTowardZero) {
  const QSize icon(32, 32);
  // The expected values fit (window - icon + 1) / 2 with C++ integer division, which drops the
  // fraction: 30 gives -1 / 2 = 0, 35 gives 4 / 2 = 2, 160 gives 129 / 2 = 64 and 0 gives -31 / 2
  // = -15.
  EXPECT_EQ(ui::MinimizedIconPos(QSize(30, 30), icon),
            QPoint(0, 0));  // floor would give -1
  EXPECT_EQ(ui::MinimizedIconPos(QSize(35, 35), icon), QPoint(2, 2));
  EXPECT_EQ(ui::MinimizedIconPos(QSize(34, 34), icon), QPoint(1, 1));
  EXPECT_EQ(ui::MinimizedIconPos(QSize(160, 27), icon), QPoint(64, -2));
  EXPECT_EQ(ui::MinimizedIconPos(QSize(0, 0), icon), QPoint(-15, -15));
}

// The real Env: worker calls arrive through the queued hook and the window
// thread's event loop; closing during a run ends promptly.
TEST(MainWindowRealThreadsTest,
     ViewCallsArriveThroughTheEventLoopAndCloseIsPrompt) {
  PipelineState state;
  // The factor multiplies the workers' sleeps, so a 500 ms hold takes about 5 ms.
  auto env = MakeScaledThreadEnv(0.01);
  StubDialogs dialogs(state);
  // Window and session are held by pointer so that the test decides when they are destroyed; the
  // state and the dialogs are plain locals that outlive them.
  auto dlg = std::make_unique<ui::MainWindow>();
  auto run = std::make_unique<ui::RunSession>(*dlg, state, *env, dialogs);
  dlg->show();
  run->StartRun();
  auto* put1 = dlg->controls().Get<QLabel>(kBuffer4PutLabel);
  // qWaitFor keeps processing events while it waits, which lets the queued calls from worker
  // threads reach the label. The awaited text belongs to Buffer4, so an item has come through all
  // the earlier buffers.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return put1->text().startsWith("已放入的数据:"); }, 20'000));
  QElapsedTimer wall;
  wall.start();
  dlg->close();
  run.reset();
  dlg.reset();
  env.reset();  // joins every worker thread
  EXPECT_LT(wall.elapsed(), 3000);
}

// On the real clock a worker's hold lasts; End must not wait it out. The
// hold is stretched to five seconds, so a window that waited for it would
// be seen waiting whatever the machine's load.
TEST(MainWindowRealThreadsTest, EndDuringAHoldReturnsBeforeTheHoldIsOver) {
  constexpr double kStretch = 10.0;
  constexpr double kHoldMs = kTransferHoldMs * kStretch;
  PipelineState state;
  auto env = MakeScaledThreadEnv(kStretch);
  StubDialogs dialogs(state);
  // Zero speeds take away the working time between transfers, which the stretched clock would
  // lengthen too, so a hold is reached quickly.
  for (int i = 0; i < kStageCount; ++i) state.stages[i].speedMs = 0;
  auto dlg = std::make_unique<ui::MainWindow>();
  auto run = std::make_unique<ui::RunSession>(*dlg, state, *env, dialogs);
  dlg->show();
  run->StartRun();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return TransferringWorker(*env).worker != port::kNoWorker; },
      20'000));
  QElapsedTimer wall;
  wall.start();
  run->EndRun();
  const qint64 endMs = wall.elapsed();
  // Half of the 5000 ms hold is the limit. The hold has just begun when End is called, so waiting
  // it out would take close to twice the time allowed.
  EXPECT_LT(endMs, kHoldMs / 2) << "End took " << endMs << " ms";
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const port::Snapshot s = env->Inspect();
        return std::all_of(s.workers.begin(), s.workers.end(),
                           [](const port::WorkerInfo& w) {
                             // Asks for workers that have really exited, which goes further than
                             // having been told to stop. The time limit is again half the hold, so
                             // a worker that slept to its end would be noticed.
                             return w.block == port::Block::kExited;
                           });
      },
      static_cast<int>(kHoldMs / 2)))
      << "the workers in their hold leave when told to stop";
  // The session refers to the window and the environment, so it goes first, and the environment
  // goes last.
  run.reset();
  dlg.reset();
  env.reset();
}

}  // namespace
}  // namespace varnel::testing
