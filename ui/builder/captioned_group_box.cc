/*
 * Draws a group box through a style sheet and skips repaints that touch neither frame nor caption.
 * InsideMargins asks the style where the contents begin and keeps the answer; paintEvent takes
 * those margins from the current rectangle to decide whether the base class must draw.
 */
#include "builder/captioned_group_box.h"

#include <QPaintEvent>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <algorithm>

namespace varnel::ui {

namespace {

// Logical pixels kept clear of the frame's line: its rounded corners are
// smoothed into the pixels next to it, more so at a fractional scale.
constexpr int kClearOfFrame = 2;

}  // namespace

CaptionedGroupBox::CaptionedGroupBox(const QString& title, QWidget* parent)
    : QGroupBox(title, parent) {
  // The top margin of half an em lowers the border to the caption's middle, and the caption's
  // window-coloured background hides the line behind the text.
  setStyleSheet(QStringLiteral(
      "QGroupBox { border: 1px solid palette(mid); border-radius: 2px;"
      " margin-top: 0.5em; }"
      "QGroupBox::title { subcontrol-origin: margin;"
      " subcontrol-position: top left; left: 6px; padding: 0 2px;"
      " background-color: palette(window); }"));
}

QMargins CaptionedGroupBox::InsideMargins() const {
  if (kept_ && kept_->title == title() && kept_->font == font() &&
      kept_->style == style())
    return kept_->inside;
  QStyleOptionGroupBox opt;
  opt.initFrom(this);
  // The style is asked about a 1000 by 1000 probe, not the real size, so the kept margins survive
  // a resize.
  opt.rect = QRect(0, 0, 1000, 1000);
  opt.text = title();
  opt.lineWidth = 1;
  opt.textAlignment = alignment();
  opt.subControls = QStyle::SC_GroupBoxFrame;
  if (!title().isEmpty()) opt.subControls |= QStyle::SC_GroupBoxLabel;
  const QStyle* s = style();
  QRect inside = s->subControlRect(QStyle::CC_GroupBox, &opt,
                                   QStyle::SC_GroupBoxContents, this);
  if (!title().isEmpty()) {
    const QRect caption = s->subControlRect(QStyle::CC_GroupBox, &opt,
                                            QStyle::SC_GroupBoxLabel, this);
    // The contents start below the caption even where the style lets them overlap.
    inside.setTop(std::max(inside.top(), caption.bottom() + 1));
  }
  // QRect's right and bottom are inclusive, so the probe's last pixel is 999: an inside right edge
  // of 998 gives a margin of 1.
  kept_ = Kept{title(), font(), s,
               QMargins(inside.left(), inside.top(), 999 - inside.right(),
                        999 - inside.bottom())};
  return kept_->inside;
}

void CaptionedGroupBox::paintEvent(QPaintEvent* event) {
  const QRect clear = rect()
                          .marginsRemoved(InsideMargins())
                          .adjusted(kClearOfFrame, kClearOfFrame,
                                    -kClearOfFrame, -kClearOfFrame);
  // The bounding rectangle is tested, so scattered small updates that together span the frame are
  // still painted.
  if (clear.contains(event->region().boundingRect())) return;
  QGroupBox::paintEvent(event);
}

}  // namespace varnel::ui
