/*
 * Builds one row per known buffer, joining its mean fill from the run's history with a capacity
 * cut out of the buffer row's text.
 */
#include "inspector/models/fill_table_model.h"

#include "stage_route.h"

namespace varnel::ui {

FillTableModel::FillTableModel(QObject* parent)
    : TextTableModel({QT_TRANSLATE_NOOP("Varnel", "缓冲区"),
                      QT_TRANSLATE_NOOP("Varnel", "平均数据个数"),
                      QT_TRANSLATE_NOOP("Varnel", "容量")},
                     parent) {}

void FillTableModel::Show(const inspect::RunHistory& history,
                          const std::vector<inspect::BufferRow>& buffers) {
  SetRowCount(kBufferCount);
  for (BufferId b : kAllBuffers) {
    QString capacity;
    // Capacity is what follows the first slash of freePlaces: "3/10" gives "10". A buffer without
    // a row here keeps an empty cell.
    for (const inspect::BufferRow& r : buffers)
      if (r.buffer == b)
        capacity =
            QString::fromStdString(r.freePlaces).section(QLatin1Char('/'), 1);
    SetRow(static_cast<int>(b),
           {QString::fromUtf8(BufferName(b)),
            QString::number(history.MeanFill(b), 'f', 2), capacity});
  }
}

}  // namespace varnel::ui
