/*
 * Turns each cell into a key of what its look or size depends on, and paints or measures it only
 * when that key is new. Both keys are filled after initStyleOption, so they hold the text as
 * displayText has rewritten it. Pictures may be shared between delegates, while measured sizes
 * belong to one delegate.
 */
#include "paint/cell_picture_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <algorithm>

#include "paint/paint_scale.h"

namespace varnel::ui {

// Leaves out the font and other fields: operator== still compares them, so two looks differing
// only there collide but are never confused.
size_t qHash(const CellPictureDelegate::Look& look, size_t seed) {
  return qHashMulti(seed, look.text, look.size.width(), look.size.height(),
                    look.state, look.background, look.palette);
}

size_t qHash(const CellPictureDelegate::Measure& measure, size_t seed) {
  return qHashMulti(seed, measure.text, measure.features, measure.wrapWidth);
}

CellPictureDelegate::Pictures::Pictures(int most)
    : half_(std::max(1, most / 2)) {}

// The reference points into recent_, so use it before the next Get, which may move or drop
// entries.
const QPixmap& CellPictureDelegate::Pictures::Get(
    const Look& look, const std::function<QPixmap()>& make) {
  if (auto kept = recent_.constFind(look); kept != recent_.constEnd())
    return *kept;
  QPixmap picture;
  if (auto found = older_.find(look); found != older_.end()) {
    picture = std::move(*found);
    older_.erase(found);
  } else {
    picture = make();
  }
  // Turning over before the insert keeps recent_ within its half: with a limit of 2048, the 1025th
  // new look makes the 1024 recent ones the older. A picture taken from older_ has already been
  // moved out, so it survives the drop.
  if (recent_.size() >= half_) older_ = std::exchange(recent_, {});
  return *recent_.insert(look, std::move(picture));
}

CellPictureDelegate::CellPictureDelegate(QObject* parent,
                                         std::shared_ptr<Pictures> pictures)
    : QStyledItemDelegate(parent),
      pictures_(pictures ? std::move(pictures)
                         : std::make_shared<Pictures>(kTablePictures)) {}

void CellPictureDelegate::paint(QPainter* painter,
                                const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  const auto* view = qobject_cast<const QAbstractItemView*>(cell.widget);
  // The ground the view fills its viewport with, beneath every cell.
  const QBrush ground = view ? view->viewport()->palette().brush(
                                   view->viewport()->backgroundRole())
                             : QBrush();
  // The key holds only a style and a colour for each brush and nothing of an icon, so gradients,
  // textures and icons must not get past here. The ground must be opaque because the picture has
  // no alpha. A true value also means view is not null.
  const bool flat = view && view->viewport()->autoFillBackground() &&
                    ground.style() == Qt::SolidPattern &&
                    ground.color().alpha() == 255 &&
                    (cell.backgroundBrush.style() == Qt::NoBrush ||
                     cell.backgroundBrush.style() == Qt::SolidPattern) &&
                    cell.icon.isNull() && !cell.rect.isEmpty();
  const qreal dpr = PaintScale(*painter);
  if (!flat || dpr == 0) {
    // The base gets the untouched option, as it runs initStyleOption itself.
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  Look look;
  look.text = cell.text;
  look.font = cell.font;
  look.size = cell.rect.size();
  look.scale = dpr;
  look.state = int(cell.state);
  look.features = int(cell.features);
  look.alignment = int(cell.displayAlignment);
  look.elide = int(cell.textElideMode);
  look.check = int(cell.checkState);
  look.position = int(cell.viewItemPosition);
  look.direction = int(cell.direction);
  look.palette = cell.palette.cacheKey();
  look.backgroundStyle = int(cell.backgroundBrush.style());
  look.background = cell.backgroundBrush.color().rgba();
  look.ground = ground.color().rgba();
  look.style = view->style();
  const QPixmap& picture = pictures_->Get(look, [&] {
    // Device pixels: a 101 x 20 cell at scale 1.5 gets a 152 x 30 image.
    QImage image(qRound(cell.rect.width() * dpr),
                 qRound(cell.rect.height() * dpr), QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(ground.color());
    {
      QPainter p(&image);
      QStyleOptionViewItem atOrigin = cell;
      // Painted at the origin, so a cell keeps its picture when scrolling moves it.
      atOrigin.rect = QRect(QPoint(), cell.rect.size());
      view->style()->drawControl(QStyle::CE_ItemViewItem, &atOrigin, &p, view);
    }
    return QPixmap::fromImage(image);
  });
  painter->drawPixmap(cell.rect.topLeft(), picture);
}

QString CellPictureDelegate::displayText(const QVariant& value,
                                         const QLocale& locale) const {
  // A text as it is: the base would make a line feed a line break first.
  if (value.userType() != QMetaType::QString)
    return QStyledItemDelegate::displayText(value, locale);
  QString text = value.toString();
  // One character replaces one, so the length stays: a line feed, 0x0A, becomes U+240A.
  for (QChar& c : text) {
    if (c.unicode() < 0x20)
      c = QChar(0x2400 + c.unicode());
    else if (c.unicode() == 0x7f)
      c = QChar(0x2421);
  }
  return text;
}

QSize CellPictureDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
  // A size given by the model is not part of the key, so it bypasses the kept sizes.
  if (index.data(Qt::SizeHintRole).isValid())
    return QStyledItemDelegate::sizeHint(option, index);
  QStyleOptionViewItem cell = option;
  initStyleOption(&cell, index);
  const QWidget* widget = cell.widget;
  Measure measure;
  measure.text = cell.text;
  measure.font = cell.font;
  measure.features = int(cell.features);
  // Without wrapping the width stays 0, so cells of different widths share one entry.
  if (cell.features & QStyleOptionViewItem::WrapText)
    measure.wrapWidth = cell.rect.width();
  measure.decoration = cell.decorationSize;
  measure.decorationPosition = int(cell.decorationPosition);
  measure.direction = int(cell.direction);
  measure.icon = cell.icon.cacheKey();
  measure.scale =
      widget ? widget->devicePixelRatioF() : qApp->devicePixelRatio();
  measure.style = widget ? widget->style() : QApplication::style();
  if (auto kept = sizes_.constFind(measure); kept != sizes_.constEnd())
    return *kept;
  const QSize size = QStyledItemDelegate::sizeHint(option, index);
  if (sizes_.size() >= kMostSizes) sizes_.clear();
  sizes_.insert(measure, size);
  return size;
}

}  // namespace varnel::ui
