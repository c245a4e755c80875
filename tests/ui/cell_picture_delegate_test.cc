// The inspector's tables draw each cell from a picture kept for it. The
// oracle is the style itself: the same table with the standard delegate,
// painted beside it, must come out pixel for pixel the same on the first
// paint (pictures made), the next (pictures drawn), and after a cell's
// text, colour or width changes (a kept picture that is stale would show).

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTableWidget>
#include <string>

#include "inspector/cell_picture_delegate.h"

namespace varnel::ui {
namespace {

void Fill(QTableWidget& table) {
  const char* rows[][3] = {
      {"Put 1", "运行", "12.5 毫秒"},
      {"Move1 2", "等待 empty[0]", "0.0 毫秒"},
      {"Get 10", "hold buffer 3 and wait for a very long name", "1 秒"},
  };
  table.setRowCount(3);
  table.setColumnCount(3);
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) {
      auto* item = new QTableWidgetItem(QString::fromUtf8(rows[r][c]));
      if (c == 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      table.setItem(r, c, item);
    }
  }
  table.item(0, 1)->setBackground(QColor(0x9c, 0xd8, 0x9c));
  table.verticalHeader()->setVisible(false);
  QPalette ground = table.palette();  // a ground a blank picture would miss
  ground.setColor(QPalette::Base, QColor(0xff, 0xf8, 0xe0));
  table.setPalette(ground);
  table.setColumnWidth(1, 120);  // the long text is elided
  table.resize(360, 140);
}

QImage Shot(QTableWidget& table, qreal dpr) {
  QImage image(table.size() * dpr, QImage::Format_RGB32);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::black);
  table.render(&image);
  return image;
}

std::string FirstDifference(const QImage& a, const QImage& b) {
  if (a.size() != b.size()) return "sizes differ";
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y))
        return "pixel " + std::to_string(x) + "," + std::to_string(y);
  return "";
}

TEST(CellPictureDelegateTest, CellsLookAsTheStylePaintsThem) {
  for (const qreal dpr : {1.0, 2.0}) {
    QTableWidget plain, kept;
    Fill(plain);
    Fill(kept);
    kept.setItemDelegate(new CellPictureDelegate(&kept));
    plain.show();
    kept.show();
    QApplication::processEvents();

    EXPECT_EQ(FirstDifference(Shot(plain, dpr), Shot(kept, dpr)), "")
        << "first paint at " << dpr;
    EXPECT_EQ(FirstDifference(Shot(plain, dpr), Shot(kept, dpr)), "")
        << "from kept pictures at " << dpr;

    for (QTableWidget* t : {&plain, &kept}) {
      t->item(2, 1)->setText(QStringLiteral("等待 full[1]"));
      t->item(0, 1)->setBackground(QColor(0xe8, 0xa0, 0xa0));  // recoloured
      t->item(1, 1)->setBackground(QColor(0xa0, 0xa0, 0xe8));  // coloured
      t->setColumnWidth(0, 40);
    }
    QApplication::processEvents();
    EXPECT_EQ(FirstDifference(Shot(plain, dpr), Shot(kept, dpr)), "")
        << "after changes at " << dpr;
  }
}

}  // namespace
}  // namespace varnel::ui
