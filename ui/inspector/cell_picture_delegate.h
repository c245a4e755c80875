#pragma once

// Paints a table's cells as the style does, and keeps each cell's picture.
//
// The style shapes a cell's text two or three times at every paint (its
// size, its elision, the text itself), which is most of what repainting the
// inspector costs: resizing the window repaints every visible cell at every
// step while workers wait for their view calls. A cell shows the same
// picture until its text, size, colours, font or state change, so the
// picture is painted once, on the view's own flat ground, and drawn from
// then on. A cell on a ground that is not one flat colour is painted
// afresh each time.

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>

namespace varnel::ui {

class CellPictureDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

  // Everything a cell's picture depends on.
  struct Look {
    QString text;
    QFont font;
    QSize size;
    qreal scale = 1;
    int state = 0;
    int features = 0;
    int alignment = 0;
    int elide = 0;
    int check = 0;
    int position = 0;
    int direction = 0;
    qint64 palette = 0;
    int backgroundStyle = 0;
    QRgb background = 0;
    QRgb ground = 0;
    const QStyle* style = nullptr;
    bool operator==(const Look&) const = default;
  };

 private:
  // Pictures kept; dropped all at once when there are this many, which a
  // table's visible cells and their recent texts stay well below.
  static constexpr int kMostPictures = 2048;
  mutable QHash<Look, QPixmap> pictures_;
};

size_t qHash(const CellPictureDelegate::Look& look, size_t seed = 0);

}  // namespace varnel::ui
