#pragma once

// Paints an item view's cells as the style does, and keeps each cell's
// picture and size.
//
// The style shapes a cell's text two or three times at every paint (its
// size, its elision, the text itself), which is most of what repainting a
// table or list costs: the main window's lists change with every transfer,
// resizing the inspector repaints every visible cell at every step, and
// workers wait for their view calls meanwhile. A cell shows the same
// picture until its text, size, colours, font or state change, so the
// picture is painted once, on the view's own flat ground, and drawn from
// then on. A cell on a ground that is not one flat colour is painted
// afresh each time. A list with uniform item sizes asks for its first
// entry's size at every layout, after each entry added or taken: the size
// is kept too, for the text and font it was measured for.
//
// A control character in a cell's text (a random item may be one) is shown
// as its picture from the Unicode block Control Pictures (U+2400, "␇" for
// BEL, "␡" for DEL), which the eye can see and tell apart; the text itself
// is left as it is.

#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QStyledItemDelegate>
#include <functional>
#include <memory>

namespace varnel::ui {

class CellPictureDelegate final : public QStyledItemDelegate {
  Q_OBJECT

 public:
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

  // Everything a cell's size depends on.
  struct Measure {
    QString text;
    QFont font;
    int features = 0;
    int wrapWidth = 0;  // the cell's width, when its text wraps
    QSize decoration;
    int decorationPosition = 0;
    int direction = 0;
    qint64 icon = 0;
    qreal scale = 1;
    const QStyle* style = nullptr;
    bool operator==(const Measure&) const = default;
  };

  // At most `most` pictures: those drawn since the last turnover, and
  // those drawn before it. A picture found among the older is moved to the
  // recent; when the recent reach half the limit, the older are dropped
  // and the recent take their place. So what was drawn lately stays. Views
  // that show the same entries at the same size (a window's lists) share
  // one.
  class Pictures {
   public:
    explicit Pictures(int most);
    int size() const { return recent_.size() + older_.size(); }
    // The picture kept for `look`, or the one `make` makes, kept from now.
    const QPixmap& Get(const Look& look, const std::function<QPixmap()>& make);

   private:
    int half_;
    QHash<Look, QPixmap> recent_;
    QHash<Look, QPixmap> older_;
  };

  // Pictures kept for a table: its visible cells and their recent texts
  // stay well below this.
  static constexpr int kTablePictures = 2048;

  // Keeps its pictures in `pictures`, or in kTablePictures of its own.
  explicit CellPictureDelegate(QObject* parent = nullptr,
                               std::shared_ptr<Pictures> pictures = nullptr);

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

  const std::shared_ptr<Pictures>& pictures() const { return pictures_; }
  QString displayText(const QVariant& value,
                      const QLocale& locale) const override;

  // Pictures kept now.
  int keptPictures() const { return pictures_->size(); }

 private:
  std::shared_ptr<Pictures> pictures_;
  // Sizes measured; dropped all at once at this many (a size is a few
  // bytes, and a list measures one entry per layout).
  static constexpr int kMostSizes = 256;
  mutable QHash<Measure, QSize> sizes_;
};

size_t qHash(const CellPictureDelegate::Look& look, size_t seed = 0);
size_t qHash(const CellPictureDelegate::Measure& measure, size_t seed = 0);

}  // namespace varnel::ui
