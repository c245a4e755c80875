/*
 * Lays out one item's life as rows: row 0 is its making, and step i of its history goes to row i +
 * 1. Show walks the steps in order, carrying the last entry time forward so that a step out of a
 * buffer can tell the wait.
 */
#include "inspector/models/item_step_table_model.h"

#include "inspector/parts/figure_texts.h"
#include "stage_route.h"

namespace varnel::ui {

ItemStepTableModel::ItemStepTableModel(QObject* parent)
    : TextTableModel({QT_TRANSLATE_NOOP("Varnel", "时间"),
                      QT_TRANSLATE_NOOP3("Varnel", "线程", "one thread"),
                      QT_TRANSLATE_NOOP("Varnel", "经过"),
                      QT_TRANSLATE_NOOP("Varnel", "在缓冲区中等待")},
                     parent) {}

void ItemStepTableModel::Show(const inspect::RunHistory& h,
                              const inspect::ItemHistory* item) {
  if (!item) {
    SetRowCount(0);
    return;
  }
  const int steps = static_cast<int>(item->steps.size());
  SetRowCount(steps + 1);
  SetRow(0, {SecondsSinceStartText(h, item->madeUs),
             QString::fromStdString(h.WorkerName(item->maker)), tr("生成"),
             QString()});
  // Time of the latest entry, set by an entering step and read by the leaving step after it: in at
  // 2000000 and out at 3500000 waits 1500000 microseconds.
  std::int64_t enteredUs = 0;
  for (int i = 0; i < steps; ++i) {
    const inspect::ItemStep& s = item->steps[static_cast<std::size_t>(i)];
    const QString buffer = QString::fromUtf8(BufferName(s.buffer));
    QString what;
    QString waited;
    if (s.entered) {
      what = tr("放入 %1").arg(buffer);
      enteredUs = s.timeUs;
    } else {
      // Only the last step of a taken item is worded as the final taking; earlier exits are moves
      // between buffers.
      what = item->taken && i + 1 == steps ? tr("从 %1 取走").arg(buffer)
                                           : tr("从 %1 取出").arg(buffer);
      // As precise as the times it lies between.
      waited = SecondsText(s.timeUs - enteredUs);
    }
    SetRow(i + 1,
           {SecondsSinceStartText(h, s.timeUs),
            QString::fromStdString(h.WorkerName(s.worker)), what, waited});
  }
}

}  // namespace varnel::ui
