// The inspector's tables and the main window's lists draw each cell from a
// picture kept for it, and a list's entries take their size from a kept
// one. The oracle is the style itself: the same view with the standard
// delegate, painted beside it, must come out pixel for pixel the same on
// the first paint (pictures made), the next (pictures drawn), and after a
// cell's text, colour, width or selection changes or entries come and go
// (a kept picture that is stale would show); a kept size must be the one
// the standard delegate measures.

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <memory>
#include <string>

#include "first_difference.h"
#include "paint/cell_picture_delegate.h"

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

QImage Shot(QWidget& view, qreal dpr) {
  QImage image(view.size() * dpr, QImage::Format_RGB32);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::black);
  view.render(&image);
  return image;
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

void Configure(QListWidget& list) {  // as the dialog builder makes a list
  list.setUniformItemSizes(true);
  list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list.setSelectionMode(QAbstractItemView::SingleSelection);
  list.resize(70, 150);
}

TEST(CellPictureDelegateTest, ListEntriesLookAsTheStylePaintsThem) {
  constexpr int kMost = 16;
  // One store for both scales: a picture made at one must not be drawn at
  // the other.
  const auto pictures = std::make_shared<CellPictureDelegate::Pictures>(kMost);
  for (const qreal dpr : {1.0, 2.0}) {
    // Side by side in one window, so both are as active as each other.
    QWidget window;
    auto& plain = *new QListWidget(&window);
    auto& kept = *new QListWidget(&window);
    auto* delegate = new CellPictureDelegate(&kept, pictures);
    kept.setItemDelegate(delegate);
    for (QListWidget* l : {&plain, &kept}) {
      Configure(*l);
      l->setFocusPolicy(Qt::NoFocus);
      for (const char* text : {"a", "Z", "数", "%", "a", "(empty)", "long"})
        l->addItem(QString::fromUtf8(text));
    }
    kept.move(plain.width(), 0);
    window.show();
    QApplication::processEvents();
    EXPECT_EQ(FirstDifference(Shot(plain, dpr), Shot(kept, dpr)), "")
        << "first paint at " << dpr;
    EXPECT_EQ(FirstDifference(Shot(plain, dpr), Shot(kept, dpr)), "")
        << "from kept pictures at " << dpr;

    // A run: the first entry leaves and new ones arrive, each with a text
    // of its own, far more texts than pictures are kept; one is selected.
    for (int round = 0; round < 60; ++round) {
      for (QListWidget* l : {&plain, &kept}) {
        delete l->takeItem(0);
        l->addItem(QString(QChar(u'!' + (round * 7) % 90)));
        if (round % 3 == 0) l->addItem(QString::number(round));
        if (round == 40) l->setCurrentRow(2);
      }
      QApplication::processEvents();
      if (round % 10 == 9) {
        ASSERT_EQ(FirstDifference(Shot(plain, dpr), Shot(kept, dpr)), "")
            << "round " << round << " at " << dpr;
      }
    }
    EXPECT_LE(delegate->keptPictures(), kMost);
    EXPECT_GT(delegate->keptPictures(), 0);
  }
}

TEST(CellPictureDelegateTest, KeptSizesAreTheMeasuredOnes) {
  QListWidget list;
  Configure(list);
  auto* kept = new CellPictureDelegate(&list);
  QStyledItemDelegate measured;
  for (const char* text : {"a", "数据", "a much longer entry", "", "a"})
    list.addItem(QString::fromUtf8(text));
  QFont font = list.font();
  for (const qreal points : {9.0, 20.0, 9.0}) {
    font.setPointSizeF(points);
    list.setFont(font);
    for (int row = 0; row < list.count(); ++row) {
      QStyleOptionViewItem option;
      option.initFrom(list.viewport());
      option.font = font;
      option.fontMetrics = QFontMetrics(font);
      option.widget = &list;
      const QModelIndex index = list.model()->index(row, 0);
      // Twice: measured, then kept.
      for (int pass = 0; pass < 2; ++pass)
        EXPECT_EQ(kept->sizeHint(option, index),
                  measured.sizeHint(option, index))
            << "row " << row << " at " << points << " pt, pass " << pass;
    }
  }
}

}  // namespace
}  // namespace varnel::ui
