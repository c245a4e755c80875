#include "builder/text_fit.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>

#include "builder/captioned_group_box.h"
#include "builder/control_factory.h"
#include "paint/control_scale.h"

namespace varnel::ui {

namespace {

bool IsTextLabel(const QWidget* w) {
  return qobject_cast<const QLabel*>(w) && !IsIconLabel(w);
}

int LabelFlags(const QLabel* label) {
  return int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
}

// The right end of the room a static text has in dialog units: its own
// width, or less where a later control starts inside it.
int TextRoomRight(const res::DialogTemplate& t, const res::ControlSpec& c) {
  int right = c.x + c.w;
  for (const res::ControlSpec& o : t.controls) {
    if (&o == &c || o.kind == res::ControlKind::kGroupBox) continue;
    const bool crossesRows = o.y < c.y + c.h && c.y < o.y + o.h;
    if (crossesRows && o.x > c.x && o.x < right) right = o.x;
  }
  return right;
}

// Pixels around the text of a button or radio button, from its style.
QSize TextFrame(QWidget* w, QStyle::SubElement contents) {
  QStyleOptionButton opt;
  opt.initFrom(w);
  opt.rect = QRect(0, 0, 1000, 1000);
  const QRect r = w->style()->subElementRect(contents, &opt, w);
  return {1000 - r.width(), 1000 - r.height()};
}

// Pixels above and below the line of text of an edit, from its style.
int EditFrameHeight(QLineEdit* edit) {
  QStyleOptionFrame opt;
  opt.initFrom(edit);
  opt.rect = QRect(0, 0, 1000, 1000);
  opt.lineWidth =
      edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit);
  const QRect r =
      edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
  // QLineEdit keeps a pixel above and below its line.
  return (1000 - r.height()) + 2;
}

}  // namespace

DialogUnitScale TextScale(const res::DialogTemplate& t,
                          const std::vector<QWidget*>& widgets,
                          DialogUnitScale scale) {
  // The units are those of the normal scale, so a radio button's circle is
  // measured at its normal size as the texts are at their normal font.
  const NormalControlScale normal;
  // Rounding may take a pixel off a scaled length, so the units grow until
  // the rounded rectangles hold every text; a few rounds settle it.
  for (int round = 0; round < 4; ++round) {
    double fx = 1.0;
    double fy = 1.0;
    // `pixels` must fit in the `units` from `from`, at `unit` pixels each.
    auto need = [](double pixels, int from, int units, double unit, double& f) {
      const long have =
          std::lround((from + units) * unit) - std::lround(from * unit);
      if (units > 0 && have < pixels)
        f = std::max(f, (pixels + 1.0) / (units * unit));
    };
    for (size_t i = 0; i < widgets.size(); ++i) {
      const res::ControlSpec& c = t.controls[i];
      QWidget* w = widgets[i];
      const QFontMetricsF fm(w->font());
      if (IsTextLabel(w)) {
        const auto* label = static_cast<QLabel*>(w);
        if (label->text().isEmpty()) continue;
        const int room = TextRoomRight(t, c) - c.x;
        const QRect own = ToPixels(scale, c.x, c.y, c.w, c.h);
        const QRect wrapped =
            QFontMetrics(label->font())
                .boundingRect(QRect(0, 0, own.width(), 1 << 20),
                              LabelFlags(label), label->text());
        if (room == c.w && wrapped.width() <= own.width() &&
            wrapped.height() <= own.height())
          continue;  // it wraps within its own rectangle
        const double line =
            std::ceil(fm.boundingRect(QRectF(0, 0, 1e6, 1e6), Qt::AlignLeft,
                                      label->text())
                          .width());
        need(line, c.x, room, scale.x, fx);
      } else if (qobject_cast<QPushButton*>(w) ||
                 qobject_cast<QRadioButton*>(w)) {
        const QString text = static_cast<QAbstractButton*>(w)->text();
        const QSize frame = TextFrame(w, qobject_cast<QPushButton*>(w)
                                             ? QStyle::SE_PushButtonContents
                                             : QStyle::SE_RadioButtonContents);
        need(std::ceil(fm.horizontalAdvance(text)) + frame.width(), c.x, c.w,
             scale.x, fx);
        need(std::ceil(fm.height()) + frame.height(), c.y, c.h, scale.y, fy);
      } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        need(std::ceil(fm.height()) + EditFrameHeight(edit), c.y, c.h, scale.y,
             fy);
      }
    }
    if (fx == 1.0 && fy == 1.0) break;
    scale = {scale.x * fx, scale.y * fy};
  }
  return scale;
}

void GrowLabelsToTheirText(QDialog& dialog,
                           const std::vector<QWidget*>& widgets) {
  for (QWidget* w : widgets) {
    if (!IsTextLabel(w)) continue;
    auto* label = static_cast<QLabel*>(w);
    if (label->text().isEmpty()) continue;
    const QRect g = label->geometry();
    const int height = QFontMetrics(label->font())
                           .boundingRect(QRect(0, 0, g.width(), 1 << 20),
                                         LabelFlags(label), label->text())
                           .height();
    if (height <= g.height()) continue;
    QRect grown(g.topLeft(), QSize(g.width(), height));
    bool free = dialog.rect().contains(grown);
    for (QWidget* o : widgets) {
      if (o == w || !free) continue;
      if (auto* box = qobject_cast<CaptionedGroupBox*>(o)) {
        if (box->geometry().contains(g.center()))
          free = box->geometry()
                     .marginsRemoved(box->InsideMargins())
                     .contains(grown);
      } else if (!o->geometry().intersects(g)) {
        free = !o->geometry().intersects(grown);
      }
    }
    if (free) label->setGeometry(grown);
  }
}

void FitGroupBoxesToTheirControls(const std::vector<QWidget*>& widgets) {
  for (QWidget* w : widgets) {
    auto* box = qobject_cast<CaptionedGroupBox*>(w);
    if (box == nullptr) continue;
    const QMargins inside = box->InsideMargins();
    QRect frame = box->geometry();
    for (QWidget* o : widgets) {
      if (o == w || qobject_cast<QGroupBox*>(o)) continue;
      if (box->geometry().contains(o->geometry().center()))
        frame |= o->geometry().marginsAdded(inside);
    }
    box->setGeometry(frame);
  }
}

}  // namespace varnel::ui
