/*
 * Widens a table's columns to their widest text, looking widths up in a cache keyed by the text
 * alone, which is why Fit empties it on a new font or resolution before measuring.
 */
#include "inspector/parts/column_fitter.h"

#include <QAbstractItemModel>
#include <QStyle>
#include <QTableView>
#include <algorithm>

namespace varnel::ui {

int ColumnFitter::Width(const QFontMetrics& metrics, const QString& text) {
  const auto kept = widths_.constFind(text);
  if (kept != widths_.constEnd()) return *kept;
  // Emptied before the insert, so the cache never holds more than kMostWidths.
  if (widths_.size() >= kMostWidths) widths_.clear();
  ++measured_;
  const int width = metrics.horizontalAdvance(text);
  widths_.insert(text, width);
  return width;
}

void ColumnFitter::Fit(QTableView& table) {
  const Measure now{table.font(), table.logicalDpiX()};
  // Also true on the first call, when measure_ is still empty.
  if (measure_ != now) {
    // Another font or screen: every width kept is another's.
    measure_ = now;
    widths_.clear();
  }
  const QFontMetrics metrics = table.fontMetrics();
  // With a focus margin of 3 this is 14, so a text 100 wide asks for 114.
  const int margin = 2 * table.style()->pixelMetric(
                             QStyle::PM_FocusFrameHMargin, nullptr, &table) +
                     8;
  const QAbstractItemModel* model = table.model();
  if (!model) return;
  const int columns = model->columnCount();
  const int rows = model->rowCount();
  for (int c = 0; c + 1 < columns; ++c) {
    const QVariant title = model->headerData(c, Qt::Horizontal);
    int wanted =
        (title.isValid() ? Width(metrics, title.toString()) : 0) + margin;
    for (int r = 0; r < rows; ++r) {
      const QVariant text = model->data(model->index(r, c));
      if (text.isValid())
        wanted = std::max(wanted, Width(metrics, text.toString()) + margin);
    }
    if (wanted > table.columnWidth(c)) table.setColumnWidth(c, wanted);
  }
}

}  // namespace varnel::ui
