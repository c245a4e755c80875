/*
 * Paints item view cells from cached pictures, so a cell whose look was drawn before costs one
 * pixmap copy. paint gathers what affects the drawing into a Look, searches pictures_ for it and,
 * on a miss, has the style draw the cell into an image at the origin. Cells that cannot be
 * captured this way go to the base class.
 */
#include "inspector/cell_picture_delegate.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "app/paint_scale.h"

namespace varnel::ui {

size_t qHash(const CellPictureDelegate::Look& look, size_t seed) {
  // Looks that differ only in fields left out here, such as font or scale, get the same hash;
  // QHash then tells them apart by equality.
  return qHashMulti(seed, look.text, look.size.width(), look.size.height(),
                    look.state, look.background, look.palette);
}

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
  // The key records only one colour each for ground and background, so gradients and textures are
  // excluded, as are icons, which it does not hold. The ground must be opaque because the picture
  // has no alpha channel.
  const bool flat = view && view->viewport()->autoFillBackground() &&
                    ground.style() == Qt::SolidPattern &&
                    ground.color().alpha() == 255 &&
                    (cell.backgroundBrush.style() == Qt::NoBrush ||
                     cell.backgroundBrush.style() == Qt::SolidPattern) &&
                    cell.icon.isNull() && !cell.rect.isEmpty();
  const qreal dpr = PaintScale(*painter);
  if (!flat || dpr == 0) {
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
  auto kept = pictures_.constFind(look);
  if (kept == pictures_.constEnd()) {
    // The image is sized in device pixels: an 80 by 20 cell at scale 1.5 gives 120 by 30.
    QImage image(qRound(cell.rect.width() * dpr),
                 qRound(cell.rect.height() * dpr), QImage::Format_RGB32);
    image.setDevicePixelRatio(dpr);
    image.fill(ground.color());
    {
      // The inner scope ends the painter before the image is converted to a pixmap.
      QPainter p(&image);
      QStyleOptionViewItem atOrigin = cell;
      atOrigin.rect = QRect(QPoint(), cell.rect.size());
      view->style()->drawControl(QStyle::CE_ItemViewItem, &atOrigin, &p, view);
    }
    // A full cache is emptied as a whole, before the insert, so that the iterator kept stays valid
    // for the draw below.
    if (pictures_.size() >= kMostPictures) pictures_.clear();
    kept = pictures_.insert(look, QPixmap::fromImage(image));
  }
  painter->drawPixmap(cell.rect.topLeft(), *kept);
}

}  // namespace varnel::ui
