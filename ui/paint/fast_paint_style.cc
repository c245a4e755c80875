#include "paint/fast_paint_style.h"

#include "paint/control_scale.h"
#include "paint/paint_scale.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <cmath>
#include <vector>

namespace varnel::ui {

namespace {

// Logical pixels kept as the base paints them at each end of a stretched
// element: Fusion's outlines, shadows and rounded corners lie within 3 px
// of an edge.
constexpr int kKeep = 6;
// Logical pixels of the middle painted small and then stretched.
constexpr int kMiddle = 4;
// Fusion draws a scroll bar's slider a pixel beyond its own rectangle, and
// at 200 % its smoothed edge reaches half a pixel further.
constexpr int kSliderBleed = 2;

// An image `size` logical pixels large at `dpr`, transparent, with `paint`
// painted on it.
template <typename Paint>
QImage PaintedImage(const QSize& size, qreal dpr, const Paint& paint) {
  QImage image(static_cast<int>(std::ceil(size.width() * dpr)),
               static_cast<int>(std::ceil(size.height() * dpr)),
               QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  paint(&painter);
  return image;
}

// `piece` (premultiplied ARGB) scaled to `size`, nearest pixel.
QImage Stretched(const QImage& piece, const QSize& size) {
  QImage out(size, QImage::Format_ARGB32_Premultiplied);
  std::vector<int> column(size.width());
  for (int x = 0; x < size.width(); ++x)
    column[x] = x * piece.width() / size.width();
  for (int y = 0; y < size.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(
        piece.constScanLine(y * piece.height() / size.height()));
    auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < size.width(); ++x) line[x] = in[column[x]];
  }
  return out;
}

// Draws the pixels `source` of `image` into `target` (logical pixels). The
// raster engine blends a translucent image row by row through a general
// path, slowest when it also scales it: a stretched piece is scaled
// beforehand, an opaque one is copied rather than blended, and a piece of
// one colour is a plain fill.
void DrawPiece(QPainter* painter, const QImage& image, const QRect& source,
               const QRect& target) {
  const qreal dpr = image.devicePixelRatio();
  const QSize size(qRound(target.width() * dpr), qRound(target.height() * dpr));
  QImage piece = image.copy(source);
  const QRgb first = piece.pixel(0, 0);
  bool oneColour = true;
  bool opaque = true;
  for (int y = 0; y < piece.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(piece.constScanLine(y));
    for (int x = 0; x < piece.width(); ++x) {
      oneColour = oneColour && line[x] == first;
      opaque = opaque && qAlpha(line[x]) == 255;
    }
  }
  if (oneColour && qAlpha(first) == 0) return;
  if (oneColour && opaque) {
    painter->fillRect(target, QColor::fromRgb(first));
    return;
  }
  if (size != piece.size()) piece = Stretched(piece, size);
  if (opaque) piece.reinterpretAsFormat(QImage::Format_RGB32);
  piece.setDevicePixelRatio(dpr);
  painter->drawImage(target.topLeft(), piece);
}

// Draws the part `from` of `image` (logical pixels) into `to`: the
// margins `keep` as they are, the middle stretched to fit.
void DrawNineSlice(QPainter* painter, const QImage& image, const QRect& from,
                   const QRect& to, const QMargins& keep) {
  const qreal dpr = image.devicePixelRatio();
  const int fromX[] = {from.left(), from.left() + keep.left(),
                       from.right() + 1 - keep.right(), from.right() + 1};
  const int toX[] = {to.left(), to.left() + keep.left(),
                     to.right() + 1 - keep.right(), to.right() + 1};
  const int fromY[] = {from.top(), from.top() + keep.top(),
                       from.bottom() + 1 - keep.bottom(), from.bottom() + 1};
  const int toY[] = {to.top(), to.top() + keep.top(),
                     to.bottom() + 1 - keep.bottom(), to.bottom() + 1};
  const auto device = [dpr](int logical) { return qRound(logical * dpr); };
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 3; ++column) {
      const QRect source(device(fromX[column]), device(fromY[row]),
                         device(fromX[column + 1]) - device(fromX[column]),
                         device(fromY[row + 1]) - device(fromY[row]));
      const QRect target(toX[column], toY[row], toX[column + 1] - toX[column],
                         toY[row + 1] - toY[row]);
      if (!source.isEmpty() && !target.isEmpty())
        DrawPiece(painter, image, source, target);
    }
  }
}

// Lines of the focus frame at the normal scale, in logical pixels.
constexpr int kFocusLine = 2;

bool KeyboardFocused(const QStyleOption* option) {
  return (option->state & QStyle::State_HasFocus) &&
         (option->state & QStyle::State_KeyboardFocusChange);
}

// The focus frame inside `rect`: solid, opaque, in the highlight colour.
void DrawFocusFrame(QPainter* painter, const QStyleOption* option,
                    const QRect& rect) {
  const int line = std::max(
      kFocusLine, static_cast<int>(std::floor(kFocusLine * ControlScale())));
  if (rect.width() < 2 * line || rect.height() < 2 * line) return;
  QColor colour = option->palette.color(QPalette::Active, QPalette::Highlight);
  colour.setAlpha(255);
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  const QRect inner =
      rect.adjusted(kFocusLine, kFocusLine, -kFocusLine, -kFocusLine);
  QRegion ring(rect);
  ring -= QRegion(inner);
  painter->setClipRegion(ring, Qt::IntersectClip);
  painter->fillRect(rect, colour);
  painter->restore();
}

// Metrics of the parts that grow with the control scale. Each is rounded
// down, so a text beside a circle keeps at least its scaled room.
bool GrowsWithTheScale(QStyle::PixelMetric metric) {
  switch (metric) {
    case QStyle::PM_ExclusiveIndicatorWidth:
    case QStyle::PM_ExclusiveIndicatorHeight:
    case QStyle::PM_IndicatorWidth:
    case QStyle::PM_IndicatorHeight:
    case QStyle::PM_RadioButtonLabelSpacing:
    case QStyle::PM_CheckBoxLabelSpacing:
    case QStyle::PM_SliderLength:
    case QStyle::PM_SliderThickness:
    case QStyle::PM_SliderControlThickness:
      return true;
    default:
      return false;
  }
}

bool IsArrow(QStyle::PrimitiveElement element) {
  return element == QStyle::PE_IndicatorArrowUp ||
         element == QStyle::PE_IndicatorArrowDown ||
         element == QStyle::PE_IndicatorArrowLeft ||
         element == QStyle::PE_IndicatorArrowRight;
}

}  // namespace

FastPaintStyle::FastPaintStyle(const QString& baseKey) : QProxyStyle(baseKey) {
  // Fusion's pane and scroll bar parts are uniform along their length;
  // another style's (a textured groove, say) need not be.
  fast_ = baseStyle()->name().compare(QLatin1String("fusion"),
                                      Qt::CaseInsensitive) == 0;
}

void FastPaintStyle::drawPrimitive(PrimitiveElement element,
                                   const QStyleOption* option,
                                   QPainter* painter,
                                   const QWidget* widget) const {
  // Fusion draws an arrow no larger than 14 x 8 pixels: at a larger scale
  // it is drawn at the normal size on a picture of that many more pixels,
  // which then fills the arrow's room pixel for pixel.
  const qreal controlScale = ControlScale();
  const qreal dpr = PaintScale(*painter);
  if (IsArrow(element) && controlScale > 1 && dpr > 0) {
    QStyleOption normal(*option);
    normal.rect = QRect(QPoint(0, 0),
                        (QSizeF(option->rect.size()) / controlScale).toSize());
    if (normal.rect.isEmpty()) return;
    const QImage image =
        PaintedImage(normal.rect.size(), dpr * controlScale, [&](QPainter* p) {
          QProxyStyle::drawPrimitive(element, &normal, p, widget);
        });
    painter->drawImage(QRectF(option->rect), image);
    return;
  }
  if (element == PE_FrameFocusRect) {
    if (KeyboardFocused(option)) DrawFocusFrame(painter, option, option->rect);
    return;
  }
  if (element == PE_FrameLineEdit) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    if (KeyboardFocused(option)) DrawFocusFrame(painter, option, option->rect);
    return;
  }
  const QSize small(2 * kKeep + kMiddle, 2 * kKeep + kMiddle);
  const qreal scale = PaintScale(*painter);
  if (!fast_ || element != PE_FrameTabWidget || scale == 0 ||
      option->rect.width() <= small.width() ||
      option->rect.height() <= small.height()) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  QStyleOptionTabWidgetFrame frame;
  if (const auto* given =
          qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option))
    frame = *given;
  else
    static_cast<QStyleOption&>(frame) = *option;
  // At 200 % Fusion's outline reaches half a pixel beyond the pane: the
  // small pane is painted with room around it, and the room kept too.
  const QMargins room(1, 1, 1, 1);
  frame.rect = QRect(QPoint(room.left(), room.top()), small);
  const QImage image =
      PaintedImage(small.grownBy(room), scale, [&](QPainter* p) {
        QProxyStyle::drawPrimitive(element, &frame, p, widget);
      });
  DrawNineSlice(painter, image, frame.rect + room, option->rect + room,
                QMargins(kKeep, kKeep, kKeep, kKeep) + room);
}

void FastPaintStyle::drawComplexControl(ComplexControl control,
                                        const QStyleOptionComplex* option,
                                        QPainter* painter,
                                        const QWidget* widget) const {
  if (fast_ && control == CC_ScrollBar &&
      DrawStretchedScrollBar(option, painter, widget))
    return;
  QProxyStyle::drawComplexControl(control, option, painter, widget);
  if (control == CC_Slider && KeyboardFocused(option))
    DrawFocusFrame(painter, option, option->rect);
}

int FastPaintStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                                const QWidget* widget) const {
  const int normal = QProxyStyle::pixelMetric(metric, option, widget);
  if (!GrowsWithTheScale(metric)) return normal;
  return static_cast<int>(std::floor(normal * ControlScale()));
}

void FastPaintStyle::polish(QWidget* widget) {
  QProxyStyle::polish(widget);
  if (auto* view = qobject_cast<QAbstractItemView*>(widget))
    view->viewport()->installEventFilter(this);
}

void FastPaintStyle::unpolish(QWidget* widget) {
  if (auto* view = qobject_cast<QAbstractItemView*>(widget))
    view->viewport()->removeEventFilter(this);
  QProxyStyle::unpolish(widget);
}

bool FastPaintStyle::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() != QEvent::Paint || watched == painting_)
    return QProxyStyle::eventFilter(watched, e);
  auto* viewport = static_cast<QWidget*>(watched);
  auto* view = qobject_cast<QAbstractItemView*>(viewport->parentWidget());
  if (view == nullptr || view->viewport() != viewport) return false;
  QStyleOption option;
  option.initFrom(view);
  if (!KeyboardFocused(&option)) return false;
  painting_ = watched;
  QCoreApplication::sendEvent(viewport, e);
  painting_ = nullptr;
  QPainter painter(viewport);
  const int frame = view->frameWidth();
  DrawFocusFrame(&painter, &option,
                 viewport->rect().adjusted(-frame, -frame, frame, frame));
  return true;
}

void FastPaintStyle::drawControl(ControlElement element,
                                 const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const {
  QProxyStyle::drawControl(element, option, painter, widget);
  // Fusion marks a focused button by its outline alone.
  if (element == CE_PushButton && KeyboardFocused(option))
    DrawFocusFrame(painter, option,
                   subElementRect(SE_PushButtonFocusRect, option, widget));
  // A list's frame: the focus is the list's, whether or not it has items.
  if (element == CE_ShapedFrame && KeyboardFocused(option) &&
      qobject_cast<const QAbstractItemView*>(widget))
    DrawFocusFrame(painter, option, option->rect);
}

bool FastPaintStyle::DrawStretchedScrollBar(const QStyleOptionComplex* option,
                                            QPainter* painter,
                                            const QWidget* widget) const {
  const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
  if (!bar || !(bar->subControls & SC_ScrollBarGroove) ||
      styleHint(SH_ScrollBar_Transient, option, widget))
    return false;
  const bool horizontal = bar->orientation == Qt::Horizontal;
  // Positions along the bar, and rectangles across its whole thickness.
  const auto start = [&](const QRect& r) {
    return horizontal ? r.left() : r.top();
  };
  const auto length = [&](const QRect& r) {
    return horizontal ? r.width() : r.height();
  };
  const auto span = [&](const QRect& whole, int from, int size) {
    return horizontal ? QRect(from, whole.top(), size, whole.height())
                      : QRect(whole.left(), from, whole.width(), size);
  };
  const auto along = [&](int before, int after) {
    return horizontal ? QMargins(before, 0, after, 0)
                      : QMargins(0, before, 0, after);
  };

  const QRect arrow =
      subControlRect(CC_ScrollBar, bar, SC_ScrollBarSubLine, widget);
  const int ends = length(arrow) + kKeep;
  const int smallLength = 2 * ends + kMiddle;
  const qreal dpr = PaintScale(*painter);
  if (length(bar->rect) <= smallLength || dpr == 0) return false;

  // The groove (under the arrows too), painted small and stretched.
  QStyleOptionSlider small = *bar;
  small.rect =
      span(QRect(0, 0, bar->rect.width(), bar->rect.height()), 0, smallLength);
  small.subControls = SC_ScrollBarGroove;
  const QImage groove = PaintedImage(small.rect.size(), dpr, [&](QPainter* p) {
    QProxyStyle::drawComplexControl(CC_ScrollBar, &small, p, widget);
  });
  DrawNineSlice(painter, groove, small.rect, bar->rect, along(ends, ends));

  // The slider: painted alone on a small bar, transparent around it, and
  // laid over the groove with its middle stretched, so the pixels its edge
  // shares with the groove blend as they do when the base paints both.
  if (bar->subControls & SC_ScrollBarSlider) {
    const QRect slider =
        subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
    // A groove of 40 pixels with a slider of 20 in its middle: value 1 of
    // 0 to 2 with a page of 2 (a slider is page / (range + page) of its
    // groove).
    constexpr int kGroove = 40;
    QStyleOptionSlider filled = small;
    filled.rect = span(small.rect, 0, 2 * length(arrow) + kGroove);
    filled.minimum = 0;
    filled.maximum = 2;
    filled.sliderPosition = filled.sliderValue = 1;
    filled.pageStep = 2;
    filled.subControls = SC_ScrollBarSlider;
    const QRect filledSlider =
        subControlRect(CC_ScrollBar, &filled, SC_ScrollBarSlider, widget);
    if (length(slider) <= 2 * kKeep + kMiddle ||
        length(filledSlider) <= 2 * kKeep + kMiddle) {
      QStyleOptionSlider alone = *bar;
      alone.subControls = SC_ScrollBarSlider;
      QProxyStyle::drawComplexControl(CC_ScrollBar, &alone, painter, widget);
    } else {
      const QImage image =
          PaintedImage(filled.rect.size(), dpr, [&](QPainter* p) {
            QProxyStyle::drawComplexControl(CC_ScrollBar, &filled, p, widget);
          });
      const int bleed = kSliderBleed;
      DrawNineSlice(
          painter, image,
          span(filled.rect, start(filledSlider) - bleed,
               length(filledSlider) + 2 * bleed),
          span(bar->rect, start(slider) - bleed, length(slider) + 2 * bleed),
          along(kKeep + bleed, kKeep + bleed));
    }
  }

  // The arrows and whatever else the base paints, as it paints them.
  QStyleOptionSlider rest = *bar;
  rest.subControls &= ~(SC_ScrollBarGroove | SC_ScrollBarSlider);
  if (rest.subControls)
    QProxyStyle::drawComplexControl(CC_ScrollBar, &rest, painter, widget);
  return true;
}

void InstallFastPaintStyle() {
  if (qobject_cast<FastPaintStyle*>(QApplication::style())) return;
  QApplication::setStyle(new FastPaintStyle(QApplication::style()->name()));
}

}  // namespace varnel::ui
