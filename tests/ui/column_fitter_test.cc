// The inspector's column fitting: columns as wide as their widest text and
// title measured in the table's font now, never narrowed by a fit, with
// only new texts measured.

#include "inspector/parts/column_fitter.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QStyle>
#include <QTableWidget>
#include <algorithm>
#include <vector>

namespace varnel::ui {
namespace {

// Three columns, the last stretching as the inspector's do.
class ColumnFitterTest : public ::testing::Test {
 protected:
  ColumnFitterTest() : table(0, 3) {
    table.setHorizontalHeaderLabels({"名称", "状态", "说明"});
    for (int c = 0; c < 3; ++c) table.setColumnWidth(c, 1);
  }

  void SetTexts(const std::vector<std::vector<QString>>& rows) {
    table.setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
      for (int c = 0; c < static_cast<int>(rows[r].size()); ++c)
        table.setItem(r, c, new QTableWidgetItem(rows[r][c]));
  }

  // What each column must at least be, measured afresh in the table's font.
  std::vector<int> Wanted() const {
    const QFontMetrics metrics(table.font(), &table);
    const int margin = 2 * table.style()->pixelMetric(
                               QStyle::PM_FocusFrameHMargin, nullptr, &table) +
                       8;
    std::vector<int> wanted;
    for (int c = 0; c + 1 < table.columnCount(); ++c) {
      int w = metrics.horizontalAdvance(table.horizontalHeaderItem(c)->text());
      for (int r = 0; r < table.rowCount(); ++r)
        w = std::max(w, metrics.horizontalAdvance(table.item(r, c)->text()));
      wanted.push_back(w + margin);
    }
    return wanted;
  }

  std::vector<int> Widths() const {
    return {table.columnWidth(0), table.columnWidth(1)};
  }

  QTableWidget table;
  ColumnFitter fitter;
};

TEST_F(ColumnFitterTest, ColumnsFitTheirTextsInTheFontInEffect) {
  const int lastWidth = table.columnWidth(2);
  // Narrowed to nothing before each fit: the fit alone sets the widths.
  const auto narrowThenFit = [&] {
    table.setColumnWidth(0, 1);
    table.setColumnWidth(1, 1);
    fitter.Fit(table);
  };

  SetTexts({{"Put-1", "运行", "x"}, {"Move1-12", "等待信号量", "y"}});
  narrowThenFit();
  EXPECT_EQ(Widths(), Wanted());
  EXPECT_EQ(table.columnWidth(2), lastWidth) << "the last column stretches";

  // The same texts in a larger font, then back: every width kept is the
  // old font's.
  QFont large = table.font();
  large.setPointSizeF(large.pointSizeF() * 2);
  table.setFont(large);
  narrowThenFit();
  const std::vector<int> largeWidths = Widths();
  EXPECT_EQ(largeWidths, Wanted());
  table.setFont(QFont());
  narrowThenFit();
  EXPECT_EQ(Widths(), Wanted());
  EXPECT_LT(Widths()[1], largeWidths[1]);

  // A text that has grown widens its column; one that has shrunk leaves
  // it as wide as it was.
  const std::vector<int> before = Widths();
  SetTexts({{"Put-1", "运行", "x"}, {"Move1-12", "等待信号量和互斥锁", "y"}});
  fitter.Fit(table);
  EXPECT_EQ(Widths(), Wanted());
  EXPECT_GT(Widths()[1], before[1]);
  const std::vector<int> grown = Widths();
  SetTexts({{"Put-1", "运行", "x"}, {"Move1-12", "就绪", "y"}});
  fitter.Fit(table);
  EXPECT_EQ(Widths(), grown) << "a fit never narrows a column";
  EXPECT_GT(Widths()[1], Wanted()[1]);
}

TEST_F(ColumnFitterTest, OnlyTextsNotSeenBeforeAreMeasured) {
  std::vector<std::vector<QString>> rows;
  for (int r = 0; r < 60; ++r)
    rows.push_back({QString("Move2-%1").arg(r), "等待互斥锁", "z"});
  SetTexts(rows);
  fitter.Fit(table);
  // Sixty names, one state, two titles.
  EXPECT_EQ(fitter.measured(), 60 + 1 + 2);
  EXPECT_EQ(Widths(), Wanted());

  fitter.Fit(table);
  EXPECT_EQ(fitter.measured(), 63) << "nothing changed, nothing measured";

  table.item(7, 1)->setText("运行");
  table.item(8, 1)->setText("运行");
  table.item(9, 1)->setText("等待互斥锁");
  fitter.Fit(table);
  EXPECT_EQ(fitter.measured(), 64) << "one new text among them";
  EXPECT_EQ(Widths(), Wanted());
}

TEST_F(ColumnFitterTest, ManyTextsStayExactWhenTheKeptWidthsAreDropped) {
  // More distinct texts than are kept: widths dropped halfway through a
  // fit must not leave a column narrower than its widest text.
  std::vector<std::vector<QString>> rows;
  for (int r = 0; r < 5000; ++r)
    rows.push_back(
        {QString::number(r), QString(r % 97 + 1, QChar(0x5F85)), "z"});
  SetTexts(rows);
  fitter.Fit(table);
  EXPECT_EQ(Widths(), Wanted());
}

}  // namespace
}  // namespace varnel::ui
