/*
 * Shows the stages' figures as text, a row per entry in the order given. Show sizes the table
 * before filling it, and TextTableModel compares the new texts with the old ones, so unchanged
 * figures cause no repaint.
 */
#include "inspector/models/stage_table_model.h"

#include "inspector/parts/figure_texts.h"
#include "stage_route.h"

namespace varnel::ui {

// The macros only mark the titles for translation; the base class translates them. Their order
// must match the eight cells that Show gives.
StageTableModel::StageTableModel(QObject* parent)
    : TextTableModel({QT_TRANSLATE_NOOP("Varnel", "阶段"),
                      QT_TRANSLATE_NOOP("Varnel", "线程数"),
                      QT_TRANSLATE_NOOP("Varnel", "已传送"),
                      QT_TRANSLATE_NOOP("Varnel", "每秒数据项"),
                      QT_TRANSLATE_NOOP("Varnel", "信号量平均等待"),
                      QT_TRANSLATE_NOOP("Varnel", "信号量等待 P95"),
                      QT_TRANSLATE_NOOP("Varnel", "锁平均等待"),
                      QT_TRANSLATE_NOOP("Varnel", "锁等待 P95")},
                     parent) {}

void StageTableModel::Show(const std::vector<inspect::StageRow>& rows) {
  SetRowCount(static_cast<int>(rows.size()));
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const inspect::StageRow& r = rows[static_cast<std::size_t>(i)];
    // Rates have two fixed decimals, so 12.5 reads "12.50".
    SetRow(i, {QString::fromUtf8(StageName(r.stage)),
               QString::number(r.threads), QString::number(r.transfers),
               QString::number(r.itemsPerSecond, 'f', 2),
               MillisecondsText(r.semaphoreWaitMeanMs),
               MillisecondsText(r.semaphoreWaitP95Ms),
               MillisecondsText(r.lockWaitMeanMs),
               MillisecondsText(r.lockWaitP95Ms)});
  }
}

}  // namespace varnel::ui
