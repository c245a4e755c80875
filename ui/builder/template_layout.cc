#include "builder/template_layout.h"

#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>

#include "app_icon.h"
#include "builder/dialog_units.h"
#include "builder/display_scale.h"
#include "builder/source_text.h"
#include "builder/text_fit.h"

namespace varnel::ui {

namespace {

class TemplateLayout final : public QObject {
 public:
  TemplateLayout(QDialog& dialog, const res::DialogTemplate& t,
                 std::vector<QWidget*> widgets)
      : QObject(&dialog),
        dialog_(dialog),
        widgets_(std::move(widgets)),
        controls_(t.controls.begin(), t.controls.end()),
        width_(t.width),
        height_(t.height),
        pointSize_(t.pointSize) {
    // Dialog units come from the font; where a text needs more room than
    // they give, the unit grows for the whole dialog, so every position and
    // size keeps its proportion to the others. These are the units of the
    // normal scale; the dialog is laid out at the current display scale.
    normal_ = TextScale(t, widgets_, ScaleForFont(DialogFont(pointSize_)));
    connect(&DisplayScale::Instance(), &DisplayScale::changed, this,
            [this] { Apply(); });
    dialog.installEventFilter(this);
  }

  // The texts in the language now in effect, and the dialog units worked
  // out again for them: they may need more room than the last language's.
  void Retranslate() {
    RetranslateTexts(dialog_);
    const QFont font = DialogFont(pointSize_);
    dialog_.setFont(font);
    const res::DialogTemplate t{0, "", width_, height_, pointSize_, controls_};
    normal_ = TextScale(t, widgets_, ScaleForFont(font));
    Apply();
  }

  void Apply() {
    const double factor = DisplayScale::Instance().factor();
    dialog_.setFont(ScaledFont(DialogFont(pointSize_)));
    // A control with a style sheet (a group box) took its font from the
    // dialog when it was polished; polished again, it takes the new one.
    for (QWidget* w : widgets_)
      if (!w->styleSheet().isEmpty()) w->setStyleSheet(w->styleSheet());
    const DialogUnitScale scale{normal_.x * factor, normal_.y * factor};
    SetScaleOf(dialog_, scale);
    // A menu bar of the dialog's own sits above the client area, which
    // keeps the template's layout below it.
    auto* bar =
        dialog_.findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly);
    int top = 0;
    if (bar) {
      // It grows with the scale as the client area does, so the window
      // keeps its shape: the normal font's line and the style's margins,
      // times the scale.
      const int margins =
          bar->sizeHint().height() - QFontMetrics(bar->font()).height();
      top = qRound(
          (QFontMetrics(DialogFont(pointSize_)).height() + margins) * factor);
    }
    for (size_t i = 0; i < widgets_.size(); ++i) {
      const res::ControlSpec& c = controls_[i];
      QWidget* w = widgets_[i];
      const QRect rect = ToPixels(scale, c.x, c.y, c.w, c.h).translated(0, top);
      w->setGeometry(rect);
      if (c.kind == res::ControlKind::kIcon) {
        const int side = std::min(rect.width(), rect.height());
        static_cast<QLabel*>(w)->setPixmap(res::AppIcon().pixmap(
            QSize(side, side), dialog_.devicePixelRatioF()));
      }
    }
    const QSize size =
        ToPixels(scale, 0, 0, width_, height_).size() + QSize(0, top);
    if (bar) bar->setGeometry(0, 0, size.width(), top);
    // The fixed size of the last scale must not hold the new one back.
    dialog_.setMinimumSize(0, 0);
    dialog_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    dialog_.resize(size);
    FitGroupBoxesToTheirControls(widgets_);
    GrowLabelsToTheirText(dialog_, widgets_);
    dialog_.setFixedSize(size);
    KeepOnScreen();
  }

 private:
  // An open window that grew past the screen's right or bottom edge moves
  // back as far as the screen's left and top edges allow.
  void KeepOnScreen() {
    const QScreen* screen = dialog_.screen();
    if (!dialog_.isVisible() || screen == nullptr) return;
    const QRect room = screen->availableGeometry();
    const QRect frame = dialog_.frameGeometry();
    const int x = std::max(
        room.left(), std::min(frame.left(), room.right() + 1 - frame.width()));
    const int y = std::max(
        room.top(), std::min(frame.top(), room.bottom() + 1 - frame.height()));
    if (x != frame.left() || y != frame.top()) dialog_.move(x, y);
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == &dialog_ && e->type() == QEvent::LanguageChange)
      Retranslate();
    return false;
  }

  QDialog& dialog_;
  const std::vector<QWidget*> widgets_;
  // A copy: a template need not outlive the dialogs built from it.
  const std::vector<res::ControlSpec> controls_;
  const int width_;
  const int height_;
  const int pointSize_;
  DialogUnitScale normal_;
};

}  // namespace

void KeepLaidOut(QDialog& dialog, const res::DialogTemplate& t,
                 std::vector<QWidget*> widgets) {
  (new TemplateLayout(dialog, t, std::move(widgets)))->Apply();
}

}  // namespace varnel::ui
