#pragma once

// The program's widget style: Qt's own (Fusion unless the user picks
// another), with its long frames painted fast and pixel for pixel the same.
//
// Fusion outlines a tab widget's pane and a scroll bar's groove and slider
// with translucent pens, and Qt fills a translucent outline through its
// general rasterizer, one scan line at a time. The inspector's pane and
// its table's scroll bars cost 4 to 5 ms of each of its repaints, and
// resizing it repaints it whole at every step while workers wait for their
// view calls. These elements look the same all along their length, so the
// base style paints each at a small size and its middle is stretched to
// the size asked for (a nine-slice): every pixel is still the base
// style's. Everything else, and any base style other than Fusion, is
// painted by the base style itself.
//
// Once the keyboard has moved the focus in a window, the control that holds
// it is framed plainly: a solid line of the highlight colour two pixels
// wide inside its edge (Fusion's own cue is a faint tint). Buttons, radio
// buttons and list items take the frame where the base style puts its
// focus rectangle; edits, lists and trackbars around their whole edge.
//
// The parts of controls that the base style draws at a fixed size, whatever
// the font (radio circles, check boxes, trackbar handles, arrows), grow
// with the display scale (paint/control_scale.h), so a window at 200 % is
// its normal self twice as large. (A fill
// bar cannot be kept as a picture and laid over its ground: Fusion's bar,
// painted on a transparent picture, differs from the same bar painted on its
// ground.)

#include <QProxyStyle>

namespace varnel::ui {

class FastPaintStyle final : public QProxyStyle {
  Q_OBJECT

 public:
  // Wraps the style named `baseKey` (a QStyleFactory key).
  explicit FastPaintStyle(const QString& baseKey);

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                     QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control,
                          const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;
  void drawControl(ControlElement element, const QStyleOption* option,
                   QPainter* painter,
                   const QWidget* widget = nullptr) const override;

  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  void polish(QWidget* widget) override;
  void unpolish(QWidget* widget) override;
  using QProxyStyle::polish;
  using QProxyStyle::unpolish;

  // Whether the base style is one this style paints faster.
  bool paintsFast() const { return fast_; }

 private:
  bool DrawStretchedScrollBar(const QStyleOptionComplex* option,
                              QPainter* painter, const QWidget* widget) const;

  // A list's items cover all of it but its frame: the focus frame's inner
  // line is painted over them, after them.
  bool eventFilter(QObject* watched, QEvent* e) override;

  bool fast_ = false;
  QObject* painting_ = nullptr;  // the list inside whose paint event we are
};

// Makes the application's style a FastPaintStyle over the style in
// effect (the platform's choice or the user's -style).
void InstallFastPaintStyle();

}  // namespace varnel::ui
