#pragma once

// Widens a table's columns to fit their texts.
//
// The inspector refreshes its page in front ten times a second, and every
// refresh fits the columns to what they now show. Measuring a text shapes
// it: with sixty workers the threads page measured some 500 texts a
// refresh, milliseconds of the window thread each time, while every worker
// with a view call waited. Most texts stay as they were from one refresh to
// the next, so a text's width is kept for the font it was measured in and
// only texts not seen before are shaped.
//
// Requires: used on the window thread, for one table. Guarantees: after
// Fit every column but the last (which stretches) is at least as wide as
// its title and its widest text, plus the cell's margins, exactly as
// measured now; a column is never narrowed.

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QString>
#include <optional>

class QTableView;

namespace varnel::ui {

class ColumnFitter final {
 public:
  void Fit(QTableView& table);

  // Texts measured since the fitter was made: those not found kept.
  int measured() const { return measured_; }

 private:
  int Width(const QFontMetrics& metrics, const QString& text);

  // A text's width is the font's, at the table's dots per inch.
  struct Measure {
    QFont font;
    int dpi = 0;
    bool operator==(const Measure&) const = default;
  };
  // Widths kept at most; dropped all at once beyond (a run's durations
  // keep bringing new texts).
  static constexpr int kMostWidths = 4096;

  std::optional<Measure> measure_;
  QHash<QString, int> widths_;
  int measured_ = 0;
};

}  // namespace varnel::ui
