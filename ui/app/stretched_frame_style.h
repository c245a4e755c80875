#pragma once

// The program's widget style: Qt's own (Fusion unless the user picks
// another), with its long frames painted fast.
//
// Fusion outlines a tab widget's pane and a scroll bar's groove and slider
// with translucent pens, and Qt fills a translucent outline through its
// general rasterizer, which walks every scan line the shape covers. The
// inspector's pane and its table's scroll bars then cost 4 to 5 ms of each
// repaint, and resizing the window repaints it whole at every step while
// workers wait for their view calls. These elements look the same all
// along their length, so this style has the base style paint each at a
// small size and stretches its middle to the size asked for (a nine-slice):
// every pixel is still the base style's, and the picture is the one the
// base paints. Everything else, and any base style other than Fusion, is
// painted by the base style itself.

#include <QProxyStyle>

namespace varnel::ui {

class StretchedFrameStyle final : public QProxyStyle {
  Q_OBJECT

 public:
  // Wraps the style named `baseKey` (a QStyleFactory key).
  explicit StretchedFrameStyle(const QString& baseKey);

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                     QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control,
                          const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget = nullptr) const override;

  // Whether the base style is one whose frames this style stretches.
  bool stretches() const { return stretches_; }

 private:
  bool DrawStretchedScrollBar(const QStyleOptionComplex* option,
                              QPainter* painter, const QWidget* widget) const;

  bool stretches_ = false;
};

// Makes the application's style a StretchedFrameStyle over the style in
// effect (the platform's choice or the user's -style).
void InstallStretchedFrameStyle();

}  // namespace varnel::ui
