/*
 * Widens a table's columns to their longest text and never narrows them. Fit drops the kept widths
 * when the table's font or horizontal DPI differs from its last call, then takes each title and
 * item through Width, so the widths kept belong to one font at a time.
 */
#include "inspector/column_fitter.h"

#include <QStyle>
#include <QTableWidget>
#include <algorithm>

namespace varnel::ui {

int ColumnFitter::Width(const QFontMetrics& metrics, const QString& text) {
  const auto kept = widths_.constFind(text);
  if (kept != widths_.constEnd()) return *kept;
  if (widths_.size() >= kMostWidths) widths_.clear();
  ++measured_;
  const int width = metrics.horizontalAdvance(text);
  widths_.insert(text, width);
  return width;
}

void ColumnFitter::Fit(QTableWidget& table) {
  const Measure now{table.font(), table.logicalDpiX()};
  if (measure_ != now) {
    // Another font or screen: every width kept is another's.
    measure_ = now;
    widths_.clear();
  }
  const QFontMetrics metrics = table.fontMetrics();
  const int margin = 2 * table.style()->pixelMetric(
                             QStyle::PM_FocusFrameHMargin, nullptr, &table) +
                     8;
  for (int c = 0; c + 1 < table.columnCount(); ++c) {
    const QTableWidgetItem* title = table.horizontalHeaderItem(c);
    int wanted = (title ? Width(metrics, title->text()) : 0) + margin;
    for (int r = 0; r < table.rowCount(); ++r)
      if (const QTableWidgetItem* item = table.item(r, c))
        wanted = std::max(wanted, Width(metrics, item->text()) + margin);
    // A column of 80 pixels whose widest text takes 90 grows to 102 with a margin of 12; shorter
    // texts later leave it there.
    if (wanted > table.columnWidth(c)) table.setColumnWidth(c, wanted);
  }
}

}  // namespace varnel::ui
