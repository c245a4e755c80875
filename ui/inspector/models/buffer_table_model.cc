/*
 * Turns the buffer rows of one refresh into table cells, a row per entry in the order given. The
 * constructor hands the titles to TextTableModel, which translates them; Show sets the row count
 * first and then fills each row, and the base announces only what differs.
 */
#include "inspector/models/buffer_table_model.h"

#include "stage_route.h"

namespace varnel::ui {

BufferTableModel::BufferTableModel(QObject* parent)
    : TextTableModel({QT_TRANSLATE_NOOP("Varnel", "缓冲区"),
                      QT_TRANSLATE_NOOP("Varnel", "空位"),
                      QT_TRANSLATE_NOOP("Varnel", "数据"),
                      QT_TRANSLATE_NOOP("Varnel", "锁的持有者"),
                      QT_TRANSLATE_NOOP("Varnel", "等待空位"),
                      QT_TRANSLATE_NOOP("Varnel", "等待数据"),
                      QT_TRANSLATE_NOOP("Varnel", "等待锁")},
                     parent) {}

void BufferTableModel::Show(const std::vector<inspect::BufferRow>& rows) {
  SetRowCount(static_cast<int>(rows.size()));
  for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
    const inspect::BufferRow& r = rows[static_cast<std::size_t>(i)];
    // The seven cells match the constructor's seven titles by position, so a column is added or
    // moved in both lists together.
    SetRow(i, {QString::fromUtf8(BufferName(r.buffer)),
               QString::fromStdString(r.freePlaces),
               QString::fromStdString(r.filledPlaces),
               QString::fromStdString(r.lockOwner),
               QString::fromStdString(r.freeWaiters),
               QString::fromStdString(r.filledWaiters),
               QString::fromStdString(r.lockWaiters)});
  }
}

}  // namespace varnel::ui
