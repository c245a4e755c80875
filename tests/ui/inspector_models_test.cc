// The inspector's table models: the cells they show for rows written out
// by hand, and that a refresh announces to its view only the rows added or
// taken and the cells whose text or colour changed.

#include <gtest/gtest.h>

#include <QBrush>
#include <QSignalSpy>

#include "inspector/models/buffer_table_model.h"
#include "inspector/models/fill_table_model.h"
#include "inspector/models/item_step_table_model.h"
#include "inspector/models/stage_table_model.h"
#include "inspector/models/thread_table_model.h"

namespace varnel::ui {
namespace {

using Texts = std::vector<std::vector<std::string>>;

Texts Cells(const QAbstractItemModel& model) {
  Texts rows;
  for (int r = 0; r < model.rowCount(); ++r) {
    std::vector<std::string> row;
    for (int c = 0; c < model.columnCount(); ++c)
      row.push_back(model.index(r, c).data().toString().toStdString());
    rows.push_back(row);
  }
  return rows;
}

std::vector<std::string> Headers(const QAbstractItemModel& model) {
  std::vector<std::string> titles;
  for (int c = 0; c < model.columnCount(); ++c)
    titles.push_back(
        model.headerData(c, Qt::Horizontal).toString().toStdString());
  return titles;
}

inspect::ThreadRow Thread(std::string name, inspect::WorkerState state,
                          std::string waits, std::string holds,
                          std::int64_t forUs, int moved) {
  inspect::ThreadRow r;
  r.name = std::move(name);
  r.state = state;
  r.waitsFor = std::move(waits);
  r.holds = std::move(holds);
  r.forUs = forUs;
  r.itemsMoved = moved;
  return r;
}

const std::vector<inspect::ThreadRow> kTwoWorkers = {
    Thread("Put #1", inspect::WorkerState::kWaiting, "Buffer1 的空位（0/1）",
           "", 8'500'000, 2),
    Thread("Move1 #1", inspect::WorkerState::kTransferring, "",
           "Buffer1 的锁、Buffer2 的锁", 400'000, 1),
};

TEST(InspectorModelsTest, ThreadRowsShowTheirTextsAndTheStateColour) {
  ThreadTableModel model;
  EXPECT_EQ(Headers(model),
            (std::vector<std::string>{"线程", "状态", "等待", "持有", "持续",
                                      "已传送"}));
  model.Show(kTwoWorkers, Language::kChinese);
  EXPECT_EQ(
      Cells(model),
      (Texts{{"Put #1", "等待", "Buffer1 的空位（0/1）", "", "8.5 秒", "2"},
             {"Move1 #1", "传送中", "", "Buffer1 的锁、Buffer2 的锁", "0.4 秒",
              "1"}}));
  // Only the state's column is on the state's colour.
  EXPECT_EQ(model.index(0, 1).data(Qt::BackgroundRole).value<QBrush>().color(),
            QColor(0xf0, 0x80, 0x70));
  EXPECT_FALSE(model.index(0, 0).data(Qt::BackgroundRole).isValid());
  EXPECT_FALSE(model.index(0, 2).data(Qt::BackgroundRole).isValid());
}

TEST(InspectorModelsTest, ARefreshAnnouncesOnlyWhatChanged) {
  ThreadTableModel model;
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  model.Show(kTwoWorkers, Language::kChinese);
  ASSERT_EQ(inserted.size(), 1);
  EXPECT_EQ(inserted[0][1].toInt(), 0);
  EXPECT_EQ(inserted[0][2].toInt(), 1);
  changed.clear();

  model.Show(kTwoWorkers, Language::kChinese);
  EXPECT_EQ(changed.size(), 0) << "the same rows again change nothing";

  // Put has waited a second longer: its duration alone changed.
  std::vector<inspect::ThreadRow> later = kTwoWorkers;
  later[0].forUs = 9'500'000;
  model.Show(later, Language::kChinese);
  ASSERT_EQ(changed.size(), 1);
  const auto topLeft = changed[0][0].value<QModelIndex>();
  const auto bottomRight = changed[0][1].value<QModelIndex>();
  EXPECT_EQ(std::make_pair(topLeft.row(), topLeft.column()),
            std::make_pair(0, 4));
  EXPECT_EQ(std::make_pair(bottomRight.row(), bottomRight.column()),
            std::make_pair(0, 4));
  EXPECT_EQ(model.index(0, 4).data().toString().toStdString(), "9.5 秒");

  // Move1 now waits: its state, colour and the columns between changed.
  changed.clear();
  later[1].state = inspect::WorkerState::kWaiting;
  later[1].waitsFor = "Buffer2 的空位（0/1）";
  model.Show(later, Language::kChinese);
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed[0][0].value<QModelIndex>().column(), 1);
  EXPECT_EQ(changed[0][1].value<QModelIndex>().column(), 2);
  EXPECT_EQ(model.index(1, 1).data(Qt::BackgroundRole).value<QBrush>().color(),
            QColor(0xf0, 0x80, 0x70));

  // One worker gone: its row is taken, the other left alone.
  changed.clear();
  later.pop_back();
  model.Show(later, Language::kChinese);
  ASSERT_EQ(removed.size(), 1);
  EXPECT_EQ(removed[0][1].toInt(), 1);
  EXPECT_EQ(removed[0][2].toInt(), 1);
  EXPECT_EQ(changed.size(), 0);
  EXPECT_EQ(model.rowCount(), 1);
}

TEST(InspectorModelsTest, BufferRowsShowTheirTexts) {
  inspect::BufferRow b;
  b.buffer = BufferId::Buffer2;
  b.freePlaces = "3/10";
  b.filledPlaces = "7/10";
  b.lockOwner = "Move1 #1";
  b.freeWaiters = "Move1 #2、Move2 #1";
  BufferTableModel model;
  model.Show({b});
  EXPECT_EQ(Cells(model), (Texts{{"Buffer2", "3/10", "7/10", "Move1 #1",
                                  "Move1 #2、Move2 #1", "", ""}}));
  EXPECT_EQ(Headers(model)[3], "锁的持有者");
}

TEST(InspectorModelsTest, StageFiguresAreRoundedAsShown) {
  inspect::StageRow put;
  put.stage = StageId::Put;
  put.threads = 1;
  put.transfers = 2;
  put.itemsPerSecond = 0.2;
  put.semaphoreWaitMeanMs = 250;
  put.semaphoreWaitP95Ms = 499.96;
  put.lockWaitMeanMs = 0.04;
  put.lockWaitP95Ms = 1234.5;
  StageTableModel model;
  model.Show({put});
  EXPECT_EQ(Cells(model), (Texts{{"Put", "1", "2", "0.20", "250.0 毫秒",
                                  "500.0 毫秒", "0.0 毫秒", "1234.5 毫秒"}}));
}

// Four rows whatever the run shows; a buffer's capacity is what follows
// the slash of its free places, and none for a buffer not shown yet.
TEST(InspectorModelsTest, FillsListEveryBufferWithItsCapacity) {
  inspect::BufferRow b1;
  b1.buffer = BufferId::Buffer1;
  b1.freePlaces = "0/12";
  inspect::BufferRow b3;
  b3.buffer = BufferId::Buffer3;
  b3.freePlaces = "5/5";
  const inspect::RunHistory empty;
  FillTableModel model;
  model.Show(empty, {b1, b3});
  EXPECT_EQ(Cells(model), (Texts{{"Buffer1", "0.00", "12"},
                                 {"Buffer2", "0.00", ""},
                                 {"Buffer3", "0.00", "5"},
                                 {"Buffer4", "0.00", ""}}));
}

// Item 5 of a run on the simulated clock (times in milliseconds): put
// into Buffer1 at 0.250 s, taken out at 10.708 s after 10.458 s there,
// put into Buffer2 at once. Its wait is told to the millisecond.
TEST(InspectorModelsTest, AnItemsWaitIsAsPreciseAsItsTimes) {
  const auto event = [](std::int64_t ms, port::EventKind kind,
                        port::WorkerId worker, int value, std::uint64_t item,
                        std::uint8_t detail = 0) {
    port::Event e;
    e.time = ms;
    e.kind = kind;
    e.worker = worker;
    e.value = value;
    e.item = item;
    e.detail = detail;
    return e;
  };
  port::EventBatch batch;
  batch.unitUs = 1000;
  batch.events = {
      event(0, port::EventKind::kWorkerCreated, 1, 0, 0, 0),
      event(0, port::EventKind::kWorkerCreated, 2, 1, 0, 0),
      event(250, port::EventKind::kItemEntered, 1, 0, 5),
      event(10'708, port::EventKind::kItemLeft, 2, 0, 5),
      event(10'708, port::EventKind::kItemEntered, 2, 1, 5),
  };
  inspect::RunHistory history;
  history.Consume(batch);
  const inspect::ItemHistory* item = history.FindItem(5);
  ASSERT_NE(item, nullptr);
  ItemStepTableModel model;
  model.Show(history, item);
  ASSERT_EQ(model.rowCount(), 4);
  EXPECT_EQ(model.text(1, 0).toStdString(), "0.250 秒");
  EXPECT_EQ(model.text(1, 2).toStdString(), "放入 Buffer1");
  EXPECT_EQ(model.text(2, 0).toStdString(), "10.708 秒");
  EXPECT_EQ(model.text(2, 2).toStdString(), "从 Buffer1 取出");
  EXPECT_EQ(model.text(2, 3).toStdString(), "10.458 秒");
  EXPECT_EQ(model.text(3, 2).toStdString(), "放入 Buffer2");
  EXPECT_EQ(model.text(3, 3).toStdString(), "");
}

}  // namespace
}  // namespace varnel::ui
