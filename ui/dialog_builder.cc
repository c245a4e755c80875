#include "dialog_builder.h"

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
#include <QSlider>
#include <QToolTip>
#include <cmath>

#include "app_icon.h"
#include "browse_edit.h"
#include "up_down.h"

namespace varnel::ui {

namespace {

// The dialog base's OK and Cancel command IDs: a button with one of them
// ends the dialog (accept / reject, which a dialog class may override).
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

// The 52 letters whose average width is the dialog's horizontal base unit.
constexpr char kLatinLetters[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

// Text of a static control with prefix processing, as the platform shows
// it: "&&" is one "&", a single "&" only marks the next character.
QString StripMnemonics(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == QLatin1Char('&')) {
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
        out += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

// The dialog manager's keyboard rules that QDialog lacks. Enter or Return:
// a focused push button is clicked; otherwise the default push button is
// clicked (if enabled); a dialog without one gets the OK command (accept()).
// The key reaches this filter only if the focused control did not take it.
class DialogKeys : public QObject {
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
    const QString text = wording.isValid() ? wording.toString().arg(value)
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
      auto* box = new QGroupBox(StripMnemonics(text), &dialog);
      // As the platform draws it: the frame's top line runs through the
      // middle of the caption, which sits near the left end of that line.
      box->setStyleSheet(QStringLiteral(
          "QGroupBox { border: 1px solid palette(mid); border-radius: 2px;"
          " margin-top: 0.5em; }"
          "QGroupBox::title { subcontrol-origin: margin;"
          " subcontrol-position: top left; left: 6px; padding: 0 2px;"
          " background-color: palette(window); }"));
      return box;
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
  // Each of the four numbers is scaled and rounded on its own, as the
  // dialog manager maps a control's position and size.
  auto sx = [&](int v) { return static_cast<int>(std::lround(v * scale.x)); };
  auto sy = [&](int v) { return static_cast<int>(std::lround(v * scale.y)); };
  return QRect(sx(x), sy(y), sx(w), sy(h));
}

QWidget* ControlMap::Find(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

ControlMap BuildDialog(QDialog& dialog, const res::DialogTemplate& t) {
  const QFont font = DialogFont(t.pointSize);
  const DialogUnitScale scale = ScaleForFont(font);

  dialog.setFont(font);
  dialog.setWindowTitle(QString::fromUtf8(t.caption));
  // Caption and close box only: no minimise or maximise box, no help button.
  dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint |
                        Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                        Qt::WindowCloseButtonHint);
  dialog.setSizeGripEnabled(false);
  dialog.setProperty("varnelTemplateId", t.id);

  ControlMap map;
  QButtonGroup* radioGroup = nullptr;
  for (const res::ControlSpec& c : t.controls) {
    QWidget* w = BuildControl(dialog, c, radioGroup);
    const QRect rect = ToPixels(scale, c.x, c.y, c.w, c.h);
    w->setGeometry(rect);
    if (c.style & res::kDisabled) w->setEnabled(false);
    if (c.kind == res::ControlKind::kIcon) {
      const int side = std::min(rect.width(), rect.height());
      static_cast<QLabel*>(w)->setPixmap(
          res::AppIcon().pixmap(QSize(side, side), dialog.devicePixelRatioF()));
    }
    if (c.id != res::kNoId) {
      w->setObjectName(QStringLiteral("idc_%1").arg(c.id));
      map.Add(c.id, w);
    }
  }

  dialog.setFixedSize(ToPixels(scale, 0, 0, t.width, t.height).size());
  dialog.installEventFilter(new DialogKeys(dialog));
  return map;
}

}  // namespace varnel::ui
