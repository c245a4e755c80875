// The templates' group box draws nothing for a repaint inside its frame,
// below its caption. The oracle is a plain QGroupBox with the same style
// sheet, painting itself: the window is painted whole beside it, then the
// part is spoilt and repainted alone, and every pixel must match, for
// parts inside the frame (a label, a list, one pixel, two places at once)
// and parts that take in the frame or the caption.

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <string>
#include <vector>

#include "builder/captioned_group_box.h"
#include "first_difference.h"

namespace varnel::ui {
namespace {

QImage Whole(QWidget& window, qreal dpr) {
  QImage image(window.size() * dpr, QImage::Format_RGB32);
  image.setDevicePixelRatio(dpr);
  window.render(&image);
  return image;
}

// `part` of `image` spoilt, then repainted alone from `window`.
void Repaint(QWidget& window, const QRegion& part, QImage& image) {
  {
    QPainter spoil(&image);
    spoil.setClipRegion(part);
    spoil.fillRect(image.rect(), Qt::magenta);
  }
  window.render(&image, part.boundingRect().topLeft(), part);
}

TEST(CaptionedGroupBoxTest, RepaintedInPartLooksAsAGroupBoxPaintsItself) {
  // In the box's window: the box lies at 10,10 and is 300 x 200.
  std::vector<QRegion> parts = {
      QRegion(40, 60, 90, 16),    // a label inside the frame
      QRegion(20, 45, 280, 150),  // most of the inside
      QRegion(200, 150, 1, 1),    // one pixel
      QRegion(11, 60, 40, 16),    // against the frame's left line
      QRegion(0, 30, 40, 40),     // across the frame's left line
      QRegion(14, 4, 120, 24),    // the caption
      QRegion(40, 20, 100, 12),   // just below the caption
      QRegion(260, 180, 60, 40),  // the bottom right corner and beyond
  };
  QRegion twoLabels(40, 60, 90, 16);
  twoLabels += QRect(150, 120, 70, 30);
  parts.push_back(twoLabels);

  for (const char* title : {"数据显示", "Data", ""}) {
    QWidget window;
    window.resize(330, 230);
    auto* captioned = new CaptionedGroupBox(QString::fromUtf8(title), &window);
    captioned->setGeometry(10, 10, 300, 200);
    QWidget plainWindow;
    plainWindow.resize(window.size());
    auto* plain = new QGroupBox(QString::fromUtf8(title), &plainWindow);
    plain->setStyleSheet(captioned->styleSheet());
    plain->setGeometry(captioned->geometry());
    for (const qreal dpr : {1.0, 1.5, 2.0}) {
      const QImage expected = Whole(plainWindow, dpr);
      ASSERT_EQ(FirstDifference(expected, Whole(window, dpr)), "")
          << "whole, \"" << title << "\" at " << dpr;
      for (const QRegion& part : parts) {
        QImage image = Whole(window, dpr);
        Repaint(window, part, image);
        const QRect r = part.boundingRect();
        EXPECT_EQ(FirstDifference(expected, image), "")
            << "\"" << title << "\", part " << r.x() << "," << r.y() << " "
            << r.width() << "x" << r.height() << " at " << dpr;
      }
    }
  }
}

// The inside keeps clear of the caption and lies within the frame.
TEST(CaptionedGroupBoxTest, InsideLiesBelowTheCaptionWithinTheFrame) {
  QWidget window;
  auto* box = new CaptionedGroupBox(QStringLiteral("Buffers"), &window);
  box->setGeometry(0, 0, 300, 200);
  const QMargins inside = box->InsideMargins();
  EXPECT_GT(inside.top(), box->fontMetrics().height() / 2);
  for (const int m : {inside.left(), inside.right(), inside.bottom()}) {
    EXPECT_GE(m, 1);
    EXPECT_LT(m, 10);
  }
  // A caption in a larger font moves the inside down with it.
  QFont large = box->font();
  large.setPointSizeF(large.pointSizeF() * 2);
  box->setFont(large);
  EXPECT_GT(box->InsideMargins().top(), inside.top());
}

}  // namespace
}  // namespace varnel::ui
