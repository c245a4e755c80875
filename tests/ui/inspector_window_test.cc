// The inspector window on the real main window and the simulated clock:
// how it opens, what its tables show for a run worked out by hand (one Put
// and one Move1 thread, no pauses, Buffer1 and Buffer2 of capacity 1; see
// the rows test for the course of it), the path of an item chosen in a
// buffer list, and a timeline that stands still while the run is paused.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "inspector/inspector_window.h"
#include "inspector/run_recorder.h"
#include "inspector/parts/timeline_view.h"
#include "protocol.h"
#include "scoped_language.h"
#include "window_harness.h"

namespace varnel::ui {
namespace {

using varnel::testing::WindowHarness;

std::vector<std::vector<std::string>> Cells(const QTableView* table,
                                            int columns) {
  const QAbstractItemModel* model = table->model();
  std::vector<std::vector<std::string>> rows;
  for (int r = 0; r < model->rowCount(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < columns; ++c)
      row.push_back(model->index(r, c).data().toString().toStdString());
    rows.push_back(row);
  }
  return rows;
}

class InspectorWindowTest : public ::testing::Test {
 protected:
  InspectorWindowTest() {
    h.SetThreadCounts({1, 1, 0, 0, 0, 0});
    h.SetSpeeds({0, 0, 0, 0, 0, 0});
    h.state.buffer(BufferId::Buffer1).capacity = 1;
    h.state.buffer(BufferId::Buffer2).capacity = 1;
    h.Show();
  }
  // Runs `ms` with the recorder refreshed as its timer would.
  void Run(int ms) {
    for (int t = 0; t < ms; t += RunRecorder::kIntervalMs) {
      h.env.RunFor(RunRecorder::kIntervalMs);
      h.run.recorder().Refresh();
    }
  }
  InspectorWindow* Open() {
    QTest::keyClick(&h.dlg, Qt::Key_I, Qt::ControlModifier);
    return h.run.inspector();
  }

  WindowHarness h;
};

TEST_F(InspectorWindowTest, OpensFromTheContextMenuAndCtrlI) {
  QMenu* menu = h.dlg.systemMenu();
  const QList<QAction*> actions = menu->actions();
  ASSERT_GE(actions.size(), 2);
  EXPECT_EQ(actions.last()->text(), QStringLiteral("关于 Varnel(&A)..."));
  QAction* inspect = actions[actions.size() - 2];
  EXPECT_EQ(inspect->text(), QStringLiteral("线程观察(&I)..."));
  EXPECT_EQ(inspect->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));

  EXPECT_EQ(h.run.inspector(), nullptr);
  inspect->trigger();
  InspectorWindow* window = h.run.inspector();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("线程观察"));
  EXPECT_EQ(window->threadTable()->model()->rowCount(), 0);  // before any run
  window->close();
  EXPECT_EQ(Open(), window);  // the same window again
  EXPECT_TRUE(window->isVisible());
}

// The window opens wholly inside the screen's available area, and Esc
// closes it.
TEST_F(InspectorWindowTest, OpensOnTheScreenAndEscClosesIt) {
  InspectorWindow* window = Open();
  ASSERT_NE(window, nullptr);
  const QRect room = window->screen()->availableGeometry();
  EXPECT_TRUE(room.contains(window->frameGeometry()))
      << window->frameGeometry().x() << "," << window->frameGeometry().y();
  EXPECT_TRUE(room.contains(h.dlg.frameGeometry()));
  QTest::keyClick(window->tabs(), Qt::Key_Escape);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(Open(), window);
  EXPECT_TRUE(window->isVisible());
}

// Opening the window makes only the page in front: it is opened during a
// run, while the workers wait for the window thread. The other pages are
// made one at a time afterwards, or at once when shown sooner, and each
// only once.
TEST_F(InspectorWindowTest, PagesAreMadeOneAtATimeAfterOpening) {
  InspectorWindow* window = Open();
  ASSERT_NE(window, nullptr);
  QTabWidget* tabs = window->tabs();
  const auto madeOn = [&](int tab) {
    return tabs->widget(tab)->findChildren<QWidget*>().size();
  };
  const auto pagesMade = [&] {
    int made = 0;
    for (int tab = 0; tab < tabs->count(); ++tab) made += madeOn(tab) > 0;
    return made;
  };
  EXPECT_EQ(window->findChildren<QTableView*>().size(), 1);
  EXPECT_EQ(pagesMade(), 1);

  // Shown before its turn: made at once.
  const int last = tabs->count() - 1;
  tabs->setCurrentIndex(last);
  EXPECT_GT(madeOn(last), 0);
  EXPECT_EQ(pagesMade(), 2);

  ASSERT_TRUE(QTest::qWaitFor([&] { return pagesMade() == tabs->count(); }));
  std::vector<qsizetype> made;
  for (int tab = 0; tab < tabs->count(); ++tab) made.push_back(madeOn(tab));
  // Shown, nothing is made twice.
  for (int tab = 0; tab < tabs->count(); ++tab) {
    tabs->setCurrentIndex(tab);
    EXPECT_EQ(madeOn(tab), made[tab]) << "tab " << tab;
  }
  EXPECT_EQ(window->findChildren<QTableView*>().size(), 5);
}

// A page made in a window already on screen is laid out as one made with
// the window: the timeline fits its area, with no scroll bar beside it.
TEST_F(InspectorWindowTest, APageMadeLaterIsLaidOutAsTheOthers) {
  InspectorWindow* window = Open();
  ASSERT_NE(window, nullptr);
  h.Click(kStartButton);
  Run(2000);
  window->tabs()->setCurrentIndex(2);
  QApplication::processEvents();
  auto* area = qobject_cast<QScrollArea*>(
      window->timeline()->parentWidget()->parentWidget());
  ASSERT_NE(area, nullptr);
  EXPECT_FALSE(area->verticalScrollBar()->isVisible());
  EXPECT_EQ(window->timeline()->height(), area->viewport()->height());
}

TEST_F(InspectorWindowTest, TablesShowTheRunAsWorkedOutByHand) {
  InspectorWindow* window = Open();
  ASSERT_NE(window, nullptr);
  h.Click(kStartButton);
  Run(10'000);
  EXPECT_EQ(Cells(window->threadTable(), 6),
            (std::vector<std::vector<std::string>>{
                {"Put #1", "等待", "Buffer1 的空位（0/1）", "", "8.5 秒", "2"},
                {"Move1 #1", "等待", "Buffer2 的空位（0/1）", "Buffer1 的数据",
                 "8.5 秒", "1"},
            }));
  window->tabs()->setCurrentIndex(1);
  EXPECT_EQ(Cells(window->bufferTable(), 7),
            (std::vector<std::vector<std::string>>{
                {"Buffer1", "0/1", "0/1", "无", "Put #1", "", ""},
                {"Buffer2", "0/1", "1/1", "无", "Move1 #1", "", ""},
                {"Buffer3", "10/10", "0/10", "无", "", "", ""},
                {"Buffer4", "10/10", "0/10", "无", "", "", ""},
            }));
  window->tabs()->setCurrentIndex(4);
  const auto stages = Cells(window->stageTable(), 8);
  ASSERT_EQ(stages.size(), 6u);
  EXPECT_EQ(stages[0],
            (std::vector<std::string>{"Put", "1", "2", "0.20", "250.0 毫秒",
                                      "500.0 毫秒", "0.0 毫秒", "0.0 毫秒"}));
  EXPECT_EQ(Cells(window->fillTable(), 3),
            (std::vector<std::vector<std::string>>{{"Buffer1", "1.00", "1"},
                                                   {"Buffer2", "0.90", "1"},
                                                   {"Buffer3", "0.00", "10"},
                                                   {"Buffer4", "0.00", "10"}}));
  // The state colour is the same in the table as in the legend and the
  // timeline.
  EXPECT_EQ(window->threadTable()
                ->model()
                ->index(0, 1)
                .data(Qt::BackgroundRole)
                .value<QBrush>()
                .color(),
            QColor(0xf0, 0x80, 0x70));
}

// Item 1 as chosen in Buffer2's list: made and placed by Put at 0 ms,
// taken from Buffer1 by Move1 at 1000 ms after a second there, placed in
// Buffer2 at the same moment.
TEST_F(InspectorWindowTest, ChoosingAnEntryInABufferListShowsItsPath) {
  InspectorWindow* window = Open();
  h.Click(kStartButton);
  Run(10'000);
  QListWidget* list2 = h.List(kBuffer2List);
  ASSERT_EQ(list2->count(), 1);
  const QRect first = list2->visualItemRect(list2->item(0));
  QTest::mouseClick(list2->viewport(), Qt::LeftButton, {}, first.center());
  EXPECT_EQ(window->shownItem(), 1u);
  EXPECT_EQ(window->tabs()->currentIndex(), 3);
  EXPECT_EQ(Cells(window->itemTable(), 4),
            (std::vector<std::vector<std::string>>{
                {"0.000 秒", "Put #1", "生成", ""},
                {"0.000 秒", "Put #1", "放入 Buffer1", ""},
                {"1.000 秒", "Move1 #1", "从 Buffer1 取出", "1.000 秒"},
                {"1.000 秒", "Move1 #1", "放入 Buffer2", ""},
            }));
}

// In English a column of single threads is headed "Thread", the page of
// them all "Threads".
TEST_F(InspectorWindowTest, AColumnOfSingleThreadsSaysThread) {
  InspectorWindow* window = Open();
  ASSERT_NE(window, nullptr);
  const varnel::testing::ScopedLanguage english(Language::kEnglish);
  const auto title = [](const QTableView* table, int column) {
    return table->model()->headerData(column, Qt::Horizontal).toString();
  };
  EXPECT_EQ(window->tabs()->tabText(0), QStringLiteral("Threads"));
  EXPECT_EQ(title(window->threadTable(), 0), QStringLiteral("Thread"));
  EXPECT_EQ(title(window->itemTable(), 1), QStringLiteral("Thread"));
  EXPECT_EQ(title(window->itemTable(), 2), QStringLiteral("Step"));
}

TEST_F(InspectorWindowTest, TheTimelineStandsStillWhileThePauseLasts) {
  InspectorWindow* window = Open();
  window->tabs()->setCurrentIndex(2);
  h.Click(kStartButton);
  Run(10'000);
  TimelineView* timeline = window->timeline();
  const std::int64_t start = h.run.recorder().history().startUs();
  EXPECT_EQ(timeline->endUs() - start, 10'000'000);
  // The right edge of Put's lane: waiting since 1.5 s.
  const QPoint putNow(timeline->width() - 2,
                      timeline->fontMetrics().height() / 2 + 20);
  EXPECT_EQ(timeline->DescribeAt(putNow).toStdString(),
            "Put #1：等待\n1.5 秒起，持续 8.5 秒");

  h.Click(kPauseButton);
  Run(5000);
  EXPECT_TRUE(timeline->frozen());
  EXPECT_EQ(timeline->endUs() - start, 10'000'000);
  h.Click(kContinueButton);
  Run(1000);
  EXPECT_FALSE(timeline->frozen());
  EXPECT_EQ(timeline->endUs() - start, 16'000'000);
}


// The protocol in force shows in the caption, and the stall line reads the
// run under it.
class InspectorProtocolTest : public ::testing::Test {
 protected:
  InspectorProtocolTest() {
    // Only Move3 and Get: Get waits for Buffer4's data for ever.
    h.SetThreadCounts({0, 0, 0, 1, 0, 1});
    h.SetSpeeds({0, 0, 0, 0, 0, 0});
    h.Show();
  }
  InspectorWindow* Open() {
    QTest::keyClick(&h.dlg, Qt::Key_I, Qt::ControlModifier);
    return h.run.inspector();
  }
  static const Protocol& Preset(const char* name) {
    const ProtocolPreset* preset = FindPreset(name);
    EXPECT_NE(preset, nullptr) << name;
    return preset->protocol;
  }
  // Puts preset `name` in force, as the run commands do between runs, and
  // lets the inspector read it.
  void InForce(InspectorWindow* window, const char* name) {
    const Protocol& p = Preset(name);
    h.state.protocol =
        IsStandard(p) ? nullptr : std::make_shared<const Protocol>(p);
    window->Refresh();
  }

  WindowHarness h;
};

TEST_F(InspectorProtocolTest, TheCaptionSaysSoWhileAChangedProtocolIsInForce) {
  InspectorWindow* window = Open();
  ASSERT_NE(window, nullptr);
  struct Case {
    const char* preset;
    const char* chinese;
    const char* english;
  };
  const Case cases[] = {
      {"Move1 不加锁", "线程观察 - 协议已修改",
       "Thread inspector - Protocol changed"},
      {"Buffer1 的 fullSlots 初值为 3", "线程观察 - 协议已修改",
       "Thread inspector - Protocol changed"},
      {"标准协议", "线程观察", "Thread inspector"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.preset);
    InForce(window, c.preset);
    EXPECT_EQ(window->windowTitle().toStdString(), c.chinese);
    {
      varnel::testing::ScopedLanguage english(Language::kEnglish);
      EXPECT_EQ(window->windowTitle().toStdString(), c.english);
    }
    EXPECT_EQ(window->windowTitle().toStdString(), c.chinese);
  }
}

TEST_F(InspectorProtocolTest, TheStallLineReadsTheRunUnderTheProtocol) {
  InspectorWindow* window = Open();
  ASSERT_NE(window, nullptr);
  h.Click(kStartButton);
  h.env.RunFor(2000);
  h.run.recorder().Refresh();
  // Under the standard protocol: only the missing threads.
  const std::string missingThreads =
      "Put、Move1、Move2、Move4 没有线程：Buffer2 已空，Move3 "
      "从此一直等待数据，Buffer4 已空，Get 也从此一直等待数据。";
  window->Refresh();
  EXPECT_EQ(window->stallLabel()->text().toStdString(), missingThreads);
  // Under a protocol without Move3's give-back, that comes first.
  InForce(window, "Move3 漏掉 V(Buffer4.fullSlots)");
  EXPECT_EQ(window->stallLabel()->text().toStdString(),
            "Move3 的协议里没有 V(Buffer4.fullSlots)：Get 永远得不到数据。" +
                missingThreads);
  InForce(window, "标准协议");
  EXPECT_EQ(window->stallLabel()->text().toStdString(), missingThreads);
}

}  // namespace
}  // namespace varnel::ui

namespace varnel::ui {
namespace {

// Two Move1 threads without the lock: both note item 1 at 2000 ms and
// end at 2500, one removing item 1, the other item 2, and both hand on
// item 1 (the engine's protocol tests work the same run out by hand).
TEST(InspectorFindingsTest, DuplicatedAndLostItemsAreCountedAboveThePages) {
  varnel::testing::WindowHarness h;
  h.Show();
  h.state.protocol = std::make_shared<const Protocol>(
      FindPreset("Move1 不加锁")->protocol);
  h.SetThreadCounts({1, 2, 0, 0, 0, 0});
  h.SetSpeeds({0, 2000, 0, 0, 0, 0});
  QTest::keyClick(&h.dlg, Qt::Key_I, Qt::ControlModifier);
  InspectorWindow* window = h.run.inspector();
  ASSERT_NE(window, nullptr);
  h.Click(kStartButton);
  h.env.RunFor(2499);
  h.run.recorder().Refresh();
  window->Refresh();
  EXPECT_TRUE(window->findingsLabel()->isHidden());
  h.env.RunFor(1);
  h.run.recorder().Refresh();
  window->Refresh();
  EXPECT_FALSE(window->findingsLabel()->isHidden());
  EXPECT_EQ(window->findingsLabel()->text().toStdString(),
            "重复 1 个，丢失 1 个");
  {
    varnel::testing::ScopedLanguage english(Language::kEnglish);
    window->Refresh();
    EXPECT_EQ(window->findingsLabel()->text().toStdString(),
              "1 duplicated, 1 lost");
  }
}

}  // namespace
}  // namespace varnel::ui
