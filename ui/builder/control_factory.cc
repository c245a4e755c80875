#include "builder/control_factory.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QDialog>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QToolTip>
#include <memory>

#include "builder/browse_edit.h"
#include "builder/captioned_group_box.h"
#include "builder/dialog_keys.h"
#include "builder/source_text.h"
#include "builder/up_down.h"
#include "paint/cell_picture_delegate.h"

namespace varnel::ui {

namespace {

constexpr char kIconProperty[] = "varnelIcon";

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

constexpr char kTellsValueProperty[] = "varnelTellsValue";

// `value` of a trackbar in the words of its kValueTipProperty.
QString ValueText(const QSlider* slider, int value) {
  const QVariant wording = slider->property(kValueTipProperty);
  return wording.isValid() ? Translated(wording.toString()).arg(value)
                           : QString::number(value);
}

QString ValueText(const QSlider* slider) {
  return ValueText(slider, slider->value());
}

// What a screen reader finds of a trackbar that tells its value: a slider
// whose value is read out in its words ("2000 毫秒"), not as a bare number.
class TrackbarAccessible final : public QAccessibleWidget,
                                 public QAccessibleValueInterface {
 public:
  explicit TrackbarAccessible(QSlider* slider)
      : QAccessibleWidget(slider, QAccessible::Slider) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Value) return ValueText(slider());
    return QAccessibleWidget::text(t);
  }
  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::ValueInterface)
      return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }
  QVariant currentValue() const override { return slider()->value(); }
  void setCurrentValue(const QVariant& value) override {
    slider()->setValue(value.toInt());
  }
  QVariant maximumValue() const override { return slider()->maximum(); }
  QVariant minimumValue() const override { return slider()->minimum(); }
  QVariant minimumStepSize() const override { return slider()->singleStep(); }

 private:
  QSlider* slider() const { return static_cast<QSlider*>(widget()); }
};

QAccessibleInterface* TrackbarAccessibleFor(const QString&, QObject* o) {
  auto* slider = qobject_cast<QSlider*>(o);
  if (slider == nullptr || !slider->property(kTellsValueProperty).toBool())
    return nullptr;
  return new TrackbarAccessible(slider);
}

// Shows the value of the trackbar it watches while the mouse rests on it.
class ValueOnHover final : public QObject {
 public:
  explicit ValueOnHover(QSlider* slider) : QObject(slider), slider_(slider) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (watched != slider_ || e->type() != QEvent::ToolTip) return false;
    QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(),
                       ValueText(slider_), slider_);
    return true;
  }

 private:
  QSlider* slider_;
};

// A horizontal slider that tells its value: in a tooltip while dragged or
// while the mouse rests on it, and to a screen reader.
void TellValue(QSlider* slider) {
  static const bool factoryInstalled = [] {
    QAccessible::installFactory(TrackbarAccessibleFor);
    return true;
  }();
  (void)factoryInstalled;
  slider->setProperty(kTellsValueProperty, true);
  slider->installEventFilter(new ValueOnHover(slider));
  // A screen reader following the value hears each change in its words.
  QObject::connect(slider, &QSlider::valueChanged, slider, [slider] {
    QAccessibleValueChangeEvent event(slider, slider->value());
    QAccessible::updateAccessibility(&event);
  });
  // While dragged, the position moves before the value follows it.
  auto show = [slider](int position) {
    if (!slider->isSliderDown()) return;
    const QRect handle = slider->rect();
    QToolTip::showText(slider->mapToGlobal(QPoint(handle.width() / 2, 0)),
                       ValueText(slider, position), slider);
  };
  QObject::connect(slider, &QSlider::sliderMoved, slider, show);
  QObject::connect(slider, &QSlider::sliderPressed, slider,
                   [slider, show] { show(slider->value()); });
  QObject::connect(slider, &QSlider::sliderReleased, slider,
                   [] { QToolTip::hideText(); });
}

}  // namespace

bool IsIconLabel(const QWidget* w) {
  return w->property(kIconProperty).toBool();
}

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
      label->setProperty(kIconProperty, true);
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
      SetUpCommandButton(dialog, *button, c.id,
                         c.kind == res::ControlKind::kDefPushButton);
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
      if (c.style & res::kTooltips) TellValue(slider);
      return slider;
    }
  }
  return new QWidget(&dialog);
}

}  // namespace varnel::ui
