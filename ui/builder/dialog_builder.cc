#include "builder/dialog_builder.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialog>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QToolTip>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "accessible_names.h"
#include "app_icon.h"
#include "builder/browse_edit.h"
#include "builder/captioned_group_box.h"
#include "builder/display_scale.h"
#include "builder/source_text.h"
#include "builder/up_down.h"
#include "paint/cell_picture_delegate.h"

namespace varnel::ui {

namespace {

// Pictures the list boxes of a dialog keep of their entries, together:
// about their visible rows (each picture is a row's width, a few KiB).
constexpr int kListPictures = 32;

// The pictures the dialog's list boxes share: lists of one width that show
// the same texts (the main window's buffers) draw the same pictures.
std::shared_ptr<CellPictureDelegate::Pictures> ListPictures(QDialog& dialog) {
  for (const QListWidget* other : dialog.findChildren<QListWidget*>()) {
    if (auto* d = qobject_cast<CellPictureDelegate*>(other->itemDelegate()))
      return d->pictures();
  }
  return std::make_shared<CellPictureDelegate::Pictures>(kListPictures);
}

// The dialog base's OK and Cancel command IDs: a button with one of them
// ends the dialog (accept / reject, which a dialog class may override).
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

// The 52 letters whose average width is the dialog's horizontal base unit.
constexpr char kLatinLetters[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// The dialog manager's keyboard rules that QDialog lacks. Enter or Return:
// a focused push button is clicked; otherwise the default push button is
// clicked (if enabled); a dialog without one gets the OK command (accept()).
// The key reaches this filter only if the focused control did not take it.
class DialogKeys final : public QObject {
 public:
  explicit DialogKeys(QDialog& dialog) : QObject(&dialog), dialog_(dialog) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != &dialog_ || e->type() != QEvent::KeyPress) return false;
    auto* ke = static_cast<QKeyEvent*>(e);
    if (ke->key() != Qt::Key_Return && ke->key() != Qt::Key_Enter) return false;
    if (ke->modifiers() & ~Qt::KeypadModifier) return false;
    if (auto* focused = qobject_cast<QPushButton*>(dialog_.focusWidget());
        focused && focused->window() == &dialog_) {
      if (focused->isEnabled()) focused->click();
      return true;
    }
    for (QPushButton* pb : dialog_.findChildren<QPushButton*>()) {
      if (pb->isDefault() && pb->window() == &dialog_) {
        if (pb->isEnabled() && pb->isVisible()) pb->click();
        return true;
      }
    }
    dialog_.accept();
    return true;
  }

 private:
  QDialog& dialog_;
};

// A horizontal slider that shows its value in a tooltip while dragged.
void ShowValueWhileDragged(QSlider* slider) {
  auto show = [slider](int value) {
    if (!slider->isSliderDown()) return;
    const QRect handle = slider->rect();
    const QVariant wording = slider->property(kValueTipProperty);
    const QString text = wording.isValid()
                             ? Translated(wording.toString()).arg(value)
                             : QString::number(value);
    QToolTip::showText(slider->mapToGlobal(QPoint(handle.width() / 2, 0)), text,
                       slider);
  };
  QObject::connect(slider, &QSlider::sliderMoved, slider, show);
  QObject::connect(slider, &QSlider::sliderPressed, slider,
                   [slider, show] { show(slider->value()); });
  QObject::connect(slider, &QSlider::sliderReleased, slider,
                   [] { QToolTip::hideText(); });
}

// `radioGroup` is the exclusive group of the latest kGroupStart radio
// button; a radio button joins it unless it starts a group of its own.
QWidget* BuildControl(QDialog& dialog, const res::ControlSpec& c,
                      QButtonGroup*& radioGroup) {
  const QString text = QString::fromUtf8(c.text);
  switch (c.kind) {
    case res::ControlKind::kGroupBox: {
      return new CaptionedGroupBox(StripMnemonics(text), &dialog);
    }
    case res::ControlKind::kStatic:
    case res::ControlKind::kStaticNoPrefix: {
      auto* label = new QLabel(&dialog);
      label->setTextFormat(Qt::PlainText);
      label->setText(c.kind == res::ControlKind::kStatic ? StripMnemonics(text)
                                                         : text);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setWordWrap(true);  // a left-aligned static text wraps
      return label;
    }
    case res::ControlKind::kIcon: {
      auto* label = new QLabel(&dialog);
      label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
      label->setProperty("varnelIcon", true);
      return label;  // the pixmap is set once the size is known
    }
    case res::ControlKind::kListBox: {
      auto* list = new QListWidget(&dialog);
      list->setSortingEnabled(false);  // entries stay in insertion order
      list->setFrameShape(QFrame::StyledPanel);
      list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
      list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      list->setSelectionMode(QAbstractItemView::SingleSelection);
      list->setUniformItemSizes(true);
      // A list box shows ten rows or so, and while a run goes on its
      // entries move up a row at a time: their pictures are drawn again
      // and again, and only a new entry's picture is made.
      list->setItemDelegate(
          new CellPictureDelegate(list, ListPictures(dialog)));
      return list;
    }
    case res::ControlKind::kProgressBar: {
      auto* bar = new QProgressBar(&dialog);
      bar->setOrientation((c.style & res::kVertical) ? Qt::Vertical
                                                     : Qt::Horizontal);
      bar->setRange(0, 100);
      bar->setValue(0);
      bar->setTextVisible(false);
      return bar;
    }
    case res::ControlKind::kPushButton:
    case res::ControlKind::kDefPushButton: {
      auto* button = new QPushButton(text, &dialog);
      // Only the template's default button is default; no button becomes
      // default by getting the focus (Enter is handled by DialogKeys).
      button->setAutoDefault(false);
      button->setDefault(c.kind == res::ControlKind::kDefPushButton);
      if (c.id == kIdOk)
        QObject::connect(button, &QPushButton::clicked, &dialog,
                         &QDialog::accept);
      else if (c.id == kIdCancel)
        QObject::connect(button, &QPushButton::clicked, &dialog,
                         &QDialog::reject);
      return button;
    }
    case res::ControlKind::kRadioButton: {
      auto* radio = new QRadioButton(text, &dialog);
      if ((c.style & res::kGroupStart) || radioGroup == nullptr) {
        radioGroup = new QButtonGroup(&dialog);
        radioGroup->setExclusive(true);
      }
      radioGroup->addButton(radio, c.id);
      return radio;
    }
    case res::ControlKind::kEdit: {
      auto* edit = new QLineEdit(text, &dialog);
      if (c.style & res::kNumber) {
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("[0-9]*")), edit));
      }
      return edit;
    }
    case res::ControlKind::kBrowseEdit: {
      auto* edit = new BrowseEdit(&dialog);
      edit->setText(text);
      return edit;
    }
    case res::ControlKind::kUpDown: {
      return new UpDown(&dialog);
    }
    case res::ControlKind::kTrackbar: {
      auto* slider = new QSlider(Qt::Horizontal, &dialog);
      slider->setRange(0, 100);  // the platform's default range
      slider->setTickPosition(QSlider::NoTicks);
      if (c.style & res::kTooltips) ShowValueWhileDragged(slider);
      return slider;
    }
  }
  return new QWidget(&dialog);
}

// Group boxes and static texts show "&" as the platform does.
Mnemonics Stripped(res::ControlKind kind) {
  return kind == res::ControlKind::kGroupBox ||
                 kind == res::ControlKind::kStatic
             ? Mnemonics::kStrip
             : Mnemonics::kKeep;
}

bool IsTextLabel(const QWidget* w) {
  return qobject_cast<const QLabel*>(w) && !w->property("varnelIcon").toBool();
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

// How much wider and taller than the font's base units a dialog unit must
// be so that every text of `t` fits the room its control has: a static text
// on one line before the next control (unless it wraps within its own
// rectangle), a button's or radio button's text inside the style's margins,
// a line of text in an edit.
DialogUnitScale TextScale(const res::DialogTemplate& t,
                          const std::vector<QWidget*>& widgets,
                          DialogUnitScale scale) {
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
        QStyleOptionFrame opt;
        opt.initFrom(edit);
        opt.rect = QRect(0, 0, 1000, 1000);
        opt.lineWidth = edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth,
                                                   &opt, edit);
        const QRect r = edit->style()->subElementRect(
            QStyle::SE_LineEditContents, &opt, edit);
        // QLineEdit keeps a pixel above and below its line.
        need(std::ceil(fm.height()) + (1000 - r.height()) + 2, c.y, c.h,
             scale.y, fy);
      }
    }
    if (fx == 1.0 && fy == 1.0) break;
    scale = {scale.x * fx, scale.y * fy};
  }
  return scale;
}

// A static text taller than its control grows downwards as far as the
// controls below it and the frame it sits in allow.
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

// A group box reaches around every control whose middle lies in it, so
// that each lies inside the frame and below the title.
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

// Lays a built dialog out at the current display scale, and again each
// time the scale changes. Every control keeps its template rectangle in
// dialog units and each unit is the normal one times the scale, so the
// dialog keeps its shape and grows by exactly the scale; the texts, drawn
// at the font times the scale, keep the room they had.
class TemplateLayout final : public QObject {
 public:
  TemplateLayout(QDialog& dialog, const res::DialogTemplate& t,
                 std::vector<QWidget*> widgets, DialogUnitScale normal)
      : QObject(&dialog),
        dialog_(dialog),
        widgets_(std::move(widgets)),
        controls_(t.controls.begin(), t.controls.end()),
        width_(t.width),
        height_(t.height),
        pointSize_(t.pointSize),
        normal_(normal) {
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
    dialog_.setProperty("varnelScaleX", scale.x);
    dialog_.setProperty("varnelScaleY", scale.y);
    for (size_t i = 0; i < widgets_.size(); ++i) {
      const res::ControlSpec& c = controls_[i];
      QWidget* w = widgets_[i];
      const QRect rect = ToPixels(scale, c.x, c.y, c.w, c.h);
      w->setGeometry(rect);
      if (c.kind == res::ControlKind::kIcon) {
        const int side = std::min(rect.width(), rect.height());
        static_cast<QLabel*>(w)->setPixmap(res::AppIcon().pixmap(
            QSize(side, side), dialog_.devicePixelRatioF()));
      }
    }
    const QSize size = ToPixels(scale, 0, 0, width_, height_).size();
    // The fixed size of the last scale must not hold the new one back.
    dialog_.setMinimumSize(0, 0);
    dialog_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    dialog_.resize(size);
    FitGroupBoxesToTheirControls(widgets_);
    GrowLabelsToTheirText(dialog_, widgets_);
    dialog_.setFixedSize(size);
    KeepOnScreen();
  }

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

 private:
  QDialog& dialog_;
  const std::vector<QWidget*> widgets_;
  // A copy: a template need not outlive the dialogs built from it.
  const std::vector<res::ControlSpec> controls_;
  const int width_;
  const int height_;
  const int pointSize_;
  DialogUnitScale normal_;

  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched == &dialog_ && e->type() == QEvent::LanguageChange)
      Retranslate();
    return false;
  }
};

}  // namespace

QFont DialogFont(int pointSize) {
  QFont font;
  // "MS Shell Dlg" on a Chinese system draws with a CJK UI font; the first
  // of these that is installed is used, the later ones fill in glyphs.
  font.setFamilies({QStringLiteral("Microsoft YaHei"), QStringLiteral("SimSun"),
                    QStringLiteral("WenQuanYi Micro Hei"),
                    QStringLiteral("Noto Sans CJK SC"),
                    QStringLiteral("Source Han Sans SC"),
                    QStringLiteral("Droid Sans Fallback")});
  font.setPointSize(pointSize);
  font.setStyleHint(QFont::SansSerif);
  return font;
}

DialogUnitScale ScaleForFont(const QFont& font) {
  const QFontMetricsF fm(font);
  const double average =
      fm.horizontalAdvance(QLatin1String(kLatinLetters)) / 52.0;
  return {average / 4.0, fm.height() / 8.0};
}

QRect ToPixels(const DialogUnitScale& scale, int x, int y, int w, int h) {
  // The edges are scaled and rounded, so controls that touch in dialog
  // units touch in pixels and never overlap by a rounding pixel.
  auto sx = [&](int v) { return static_cast<int>(std::lround(v * scale.x)); };
  auto sy = [&](int v) { return static_cast<int>(std::lround(v * scale.y)); };
  return QRect(QPoint(sx(x), sy(y)), QPoint(sx(x + w) - 1, sy(y + h) - 1));
}

DialogUnitScale ScaleOf(const QDialog& dialog) {
  return {dialog.property("varnelScaleX").toDouble(),
          dialog.property("varnelScaleY").toDouble()};
}

QWidget* ControlMap::Find(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

ControlMap BuildDialog(QDialog& dialog, const res::DialogTemplate& t) {
  const QFont font = DialogFont(t.pointSize);

  dialog.setFont(font);
  ShowWindowTitle(dialog, QString::fromUtf8(t.caption));
  // Caption and close box only: no minimise or maximise box, no help button.
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint |
                        Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint);
  dialog.setSizeGripEnabled(false);
  dialog.setProperty("varnelTemplateId", t.id);

  ControlMap map;
  QButtonGroup* radioGroup = nullptr;
  std::vector<QWidget*> widgets;
  for (const res::ControlSpec& c : t.controls) {
    QWidget* w = BuildControl(dialog, c, radioGroup);
    // The template's Chinese text, kept and shown in the language in effect.
    if (*c.text != '\0')
      ShowText(*w, QString::fromUtf8(c.text), Stripped(c.kind));
    w->ensurePolished();
    widgets.push_back(w);
    if (c.style & res::kDisabled) w->setEnabled(false);
    if (c.id != res::kNoId) {
      w->setObjectName(QStringLiteral("idc_%1").arg(c.id));
      map.Add(c.id, w);
      if (const char* name = res::AccessibleNameOf(t.id, c.id))
        ShowAccessibleName(*w, QString::fromUtf8(name));
    }
  }

  // Dialog units come from the font; where a text needs more room than
  // they give, the unit grows for the whole dialog, so every position and
  // size keeps its proportion to the others. These are the units of the
  // normal scale; the dialog is laid out at the current display scale.
  const DialogUnitScale normal = TextScale(t, widgets, ScaleForFont(font));
  (new TemplateLayout(dialog, t, std::move(widgets), normal))->Apply();

  dialog.installEventFilter(new DialogKeys(dialog));
  return map;
}

}  // namespace varnel::ui
