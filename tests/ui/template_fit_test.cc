// Every dialog template, built by the dialog builder at the program's font,
// shows every text whole and no two controls on top of each other, at
// every display scale, whether the dialog opens at that scale or is open
// when the scale changes, in Chinese and in English (chosen before the
// dialog opens or while it is open); and the program's "提示" box is wide
// enough for its caption.
//
// What is measured here comes from the widgets as built and from Qt: each
// widget's own font metrics and the rectangles its style gives its text or
// its frame. Nothing here repeats how the builder turns dialog units into
// pixels.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "builder/browse_edit.h"
#include "builder/dialog_builder.h"
#include "builder/message_box.h"
#include "main_templates.h"
#include "modal_script.h"
#include "run_dialog_templates.h"
#include "scoped_language.h"
#include "scoped_scale.h"
#include "template_cases.h"
#include "windows/input_source_dialog.h"

namespace varnel::ui {
namespace {

std::string Name(QWidget* w) {
  QString text;
  if (auto* l = qobject_cast<QLabel*>(w))
    text = l->text();
  else if (auto* b = qobject_cast<QAbstractButton*>(w))
    text = b->text();
  else if (auto* g = qobject_cast<QGroupBox*>(w))
    text = g->title();
  QString out = QString::fromLatin1(w->metaObject()->className());
  if (!w->objectName().isEmpty()) out += QLatin1Char(' ') + w->objectName();
  if (!text.isEmpty()) out += QStringLiteral(" \"%1\"").arg(text);
  const QRect r = w->geometry();
  out += QStringLiteral(" at %1,%2 %3x%4")
             .arg(r.x())
             .arg(r.y())
             .arg(r.width())
             .arg(r.height());
  return out.toStdString();
}

bool IsIcon(QWidget* w) {
  return w->property("varnelIcon").toBool();
}

// Where a label draws its text (in its own coordinates) and the room it
// has for it.
struct LabelText {
  QRect room;
  QRect drawn;
};

LabelText MeasureLabel(QLabel* label) {
  QRect room = label->contentsRect();
  const int m = label->margin();
  room.adjust(m, m, -m, -m);
  int flags = int(label->alignment());
  if (label->wordWrap()) flags |= Qt::TextWordWrap;
  const QFontMetrics fm(label->font());
  return {room, fm.boundingRect(room, flags, label->text())};
}

// The group box's title and the inside of its frame, in the dialog's
// coordinates, from the box's own style.
struct BoxParts {
  QRect title;
  QRect inside;
};

BoxParts MeasureBox(QGroupBox* box) {
  QStyleOptionGroupBox opt;
  opt.initFrom(box);
  opt.text = box->title();
  opt.lineWidth = 1;
  opt.midLineWidth = 0;
  opt.textAlignment = box->alignment();
  opt.subControls = QStyle::SC_GroupBoxFrame;
  if (!box->title().isEmpty()) opt.subControls |= QStyle::SC_GroupBoxLabel;
  QStyle* style = box->style();
  const QRect title = style->subControlRect(QStyle::CC_GroupBox, &opt,
                                            QStyle::SC_GroupBoxLabel, box);
  QRect inside = style->subControlRect(QStyle::CC_GroupBox, &opt,
                                       QStyle::SC_GroupBoxContents, box);
  if (!box->title().isEmpty() && title.isValid())
    inside.setTop(std::max(inside.top(), title.bottom() + 1));
  const QPoint at = box->pos();
  return {title.translated(at), inside.translated(at)};
}

// Pixels by which `text` (one line) sticks out of `room`: 0 if it fits.
int LineOverflow(const QFontMetrics& fm, const QString& text,
                 const QRect& room) {
  const int w = fm.size(Qt::TextShowMnemonic, text).width();
  return std::max({0, w - room.width(), fm.height() - room.height()});
}

// Each problem as a line; empty when every text of the dialog is whole.
std::vector<std::string> TextsThatDoNotFit(QDialog& dialog) {
  std::vector<std::string> bad;
  auto report = [&](QWidget* w, const std::string& how) {
    bad.push_back(Name(w) + ": " + how);
  };
  for (QWidget* w : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w->isHidden()) continue;
    if (auto* label = qobject_cast<QLabel*>(w)) {
      if (IsIcon(w) || label->text().isEmpty()) continue;
      const LabelText t = MeasureLabel(label);
      const int wide = t.drawn.right() - t.room.right();
      const int tall = t.drawn.bottom() - t.room.bottom();
      const int lines =
          (t.drawn.height() + QFontMetrics(label->font()).leading()) /
          QFontMetrics(label->font()).lineSpacing();
      if (wide > 0 || tall > 0) {
        std::ostringstream how;
        how << "text needs " << t.drawn.width() << "x" << t.drawn.height()
            << " (" << std::max(lines, 1) << " line(s)), room "
            << t.room.width() << "x" << t.room.height() << ": "
            << std::max(wide, 0) << " px too wide, " << std::max(tall, 0)
            << " px too tall";
        report(w, how.str());
      }
    } else if (auto* radio = qobject_cast<QRadioButton*>(w)) {
      QStyleOptionButton opt;
      opt.initFrom(radio);
      opt.text = radio->text();
      const QRect room = radio->style()->subElementRect(
          QStyle::SE_RadioButtonContents, &opt, radio);
      if (int over =
              LineOverflow(QFontMetrics(radio->font()), radio->text(), room))
        report(w, "text sticks out by " + std::to_string(over) + " px");
    } else if (auto* button = qobject_cast<QPushButton*>(w)) {
      QStyleOptionButton opt;
      opt.initFrom(button);
      opt.text = button->text();
      if (button->isDefault())
        opt.features |= QStyleOptionButton::DefaultButton;
      const QRect room = button->style()->subElementRect(
          QStyle::SE_PushButtonContents, &opt, button);
      if (int over =
              LineOverflow(QFontMetrics(button->font()), button->text(), room))
        report(w, "text sticks out by " + std::to_string(over) + " px");
    } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
      if (box->title().isEmpty()) continue;
      const BoxParts parts = MeasureBox(box);
      const int need =
          QFontMetrics(box->font()).horizontalAdvance(box->title());
      const int over = std::max({0, need - parts.title.width(),
                                 parts.title.right() - box->geometry().right(),
                                 box->geometry().top() - parts.title.top()});
      if (over > 0)
        report(w, "title sticks out by " + std::to_string(over) + " px");
    } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      // The longest number these edits take has two digits ("20");
      // QLineEdit keeps one pixel above and below the line.
      QStyleOptionFrame opt;
      opt.initFrom(edit);
      opt.lineWidth = edit->hasFrame()
                          ? edit->style()->pixelMetric(
                                QStyle::PM_DefaultFrameWidth, &opt, edit)
                          : 0;
      QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents,
                                                 &opt, edit);
      room.adjust(0, 1, 0, -1);
      const QString sample =
          edit->text().isEmpty() ? QStringLiteral("20") : edit->text();
      // A browse field's button takes its right end; only its height counts.
      if (qobject_cast<BrowseEdit*>(edit)) room.setWidth(1 << 20);
      if (int over = LineOverflow(QFontMetrics(edit->font()), sample, room))
        report(w,
               "a line of text sticks out by " + std::to_string(over) + " px");
    }
  }
  return bad;
}

// The rectangle a control covers in the dialog. A label draws nothing but
// its text, so it covers only where its text goes.
QRect Covered(QWidget* w) {
  if (auto* label = qobject_cast<QLabel*>(w); label && !IsIcon(w)) {
    if (label->text().isEmpty()) return {};
    const LabelText t = MeasureLabel(label);
    return t.drawn.intersected(label->rect()).translated(label->pos());
  }
  return w->geometry();
}

std::string Overlap(const QRect& a, const QRect& b) {
  const QRect i = a.intersected(b);
  return std::to_string(i.width()) + "x" + std::to_string(i.height()) + " px";
}

// Each overlap as a line; empty when the controls lie apart.
std::vector<std::string> ControlsThatOverlap(QDialog& dialog) {
  std::vector<std::string> bad;
  std::vector<QGroupBox*> boxes;
  std::vector<QWidget*> others;
  for (QWidget* w : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (w->isHidden()) continue;
    if (auto* box = qobject_cast<QGroupBox*>(w))
      boxes.push_back(box);
    else
      others.push_back(w);
  }
  const QRect client = dialog.rect();
  for (QWidget* w : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!w->isHidden() && !client.contains(w->geometry()))
      bad.push_back(Name(w) + " sticks out of the dialog " +
                    std::to_string(client.width()) + "x" +
                    std::to_string(client.height()));
  }
  for (size_t i = 0; i < boxes.size(); ++i)
    for (size_t j = i + 1; j < boxes.size(); ++j)
      if (boxes[i]->geometry().intersects(boxes[j]->geometry()))
        bad.push_back(Name(boxes[i]) + " overlaps " + Name(boxes[j]));
  for (QWidget* w : others) {
    const QRect g = w->geometry();
    for (QGroupBox* box : boxes) {
      if (!g.intersects(box->geometry())) continue;
      // A control whose middle lies in the box belongs to it and must lie
      // inside the frame, below the title; any other must stay out.
      const BoxParts parts = MeasureBox(box);
      if (box->geometry().contains(g.center())) {
        if (!parts.inside.contains(g)) {
          const int out = std::max({parts.inside.left() - g.left(),
                                    g.right() - parts.inside.right(),
                                    parts.inside.top() - g.top(),
                                    g.bottom() - parts.inside.bottom()});
          bad.push_back(Name(w) + " crosses the frame of " + Name(box) +
                        " by " + std::to_string(out) + " px");
        }
      } else {
        bad.push_back(Name(w) + " overlaps " + Name(box) + " by " +
                      Overlap(g, box->geometry()));
      }
    }
  }
  for (size_t i = 0; i < others.size(); ++i) {
    for (size_t j = i + 1; j < others.size(); ++j) {
      const QRect a = Covered(others[i]);
      const QRect b = Covered(others[j]);
      if (a.intersects(b))
        bad.push_back(Name(others[i]) + " overlaps " + Name(others[j]) +
                      " by " + Overlap(a, b));
    }
  }
  return bad;
}

std::string Lines(const std::vector<std::string>& v) {
  std::string out;
  for (const std::string& s : v) out += "  " + s + "\n";
  return out;
}

// When the display scale is set: before the dialog is built, or while it
// is open (it lays itself out again).
enum class Opening { kAtTheScale, kBeforeTheChange };

// The language of the texts: Chinese, English from the start, or English
// chosen while the dialog is open (it is worded and laid out again).
enum class Wording { kChinese, kEnglish, kEnglishAfterOpening };

class TemplateFitTest
    : public ::testing::TestWithParam<
          std::tuple<varnel::testing::TemplateCase, int, Opening, Wording>> {};

TEST_P(TemplateFitTest, EveryTextIsWholeAndNoControlsOverlap) {
  const auto& [c, percent, opening, wording] = GetParam();
  const res::DialogTemplate& t = *c.t;
  std::optional<varnel::testing::ScopedLanguage> language;
  if (wording == Wording::kEnglish) language.emplace(Language::kEnglish);
  std::optional<varnel::testing::ScopedScale> scale;
  if (opening == Opening::kAtTheScale) scale.emplace(percent);
  QDialog dialog;
  BuildDialog(dialog, t);
  dialog.show();  // polished, style sheets applied, as the user sees it
  QApplication::processEvents();
  if (wording == Wording::kEnglishAfterOpening)
    language.emplace(Language::kEnglish);
  if (opening == Opening::kBeforeTheChange) {
    scale.emplace(percent);
    QApplication::processEvents();
  }
  ASSERT_EQ(dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).size(),
            static_cast<qsizetype>(t.controls.size()));

  const std::vector<std::string> texts = TextsThatDoNotFit(dialog);
  EXPECT_TRUE(texts.empty()) << "template " << t.id << " at " << percent
                             << " %, " << texts.size() << " text(s) cut:\n"
                             << Lines(texts);
  const std::vector<std::string> overlaps = ControlsThatOverlap(dialog);
  EXPECT_TRUE(overlaps.empty()) << "template " << t.id << " at " << percent
                                << " %, " << overlaps.size() << " overlap(s):\n"
                                << Lines(overlaps);
  dialog.close();
}

INSTANTIATE_TEST_SUITE_P(
    AllTemplates, TemplateFitTest,
    ::testing::Combine(::testing::ValuesIn(varnel::testing::kAllTemplates),
                       ::testing::ValuesIn(ui::kScaleChoices),
                       ::testing::Values(Opening::kAtTheScale,
                                         Opening::kBeforeTheChange),
                       ::testing::Values(Wording::kChinese, Wording::kEnglish,
                                         Wording::kEnglishAfterOpening)),
    [](const auto& info) {
      // (std::get: a structured binding's commas would split the macro.)
      const Wording wording = std::get<3>(info.param);
      return std::string(std::get<0>(info.param).name) + "At" +
             std::to_string(std::get<1>(info.param)) +
             (std::get<2>(info.param) == Opening::kAtTheScale
                  ? ""
                  : "AfterOpening") +
             (wording == Wording::kChinese   ? ""
              : wording == Wording::kEnglish ? "InEnglish"
                                             : "InEnglishAfterOpening");
    });

// The checks themselves catch what they are for.
TEST(TemplateFitCheckTest, FindsACutLabelAndAnOverlap) {
  QDialog dialog;
  dialog.resize(400, 200);
  auto* label = new QLabel(QStringLiteral("Buffer4容量/剩余数据"), &dialog);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  const QSize line =
      QFontMetrics(label->font())
          .boundingRect(QRect(0, 0, 1000, 1000), Qt::AlignLeft, label->text())
          .size();
  label->setGeometry(10, 10, line.width() / 2, line.height());
  auto* edit = new QLineEdit(&dialog);
  edit->setGeometry(10 + label->width() / 2, 10, 60, 24);
  dialog.show();
  QApplication::processEvents();
  EXPECT_EQ(TextsThatDoNotFit(dialog).size(), 1u);
  EXPECT_FALSE(ControlsThatOverlap(dialog).empty());
  label->setGeometry(10, 10, line.width() + 2, line.height());
  edit->move(label->geometry().right() + 1, 10);
  EXPECT_TRUE(TextsThatDoNotFit(dialog).empty())
      << Lines(TextsThatDoNotFit(dialog));
  EXPECT_TRUE(ControlsThatOverlap(dialog).empty())
      << Lines(ControlsThatOverlap(dialog));
}

TEST(TemplateFitCheckTest, FindsAControlCrossingItsGroupBox) {
  QDialog dialog;
  dialog.resize(400, 200);
  auto* box = new QGroupBox(QStringLiteral("容量设置"), &dialog);
  box->setGeometry(10, 10, 200, 60);
  auto* edit = new QLineEdit(&dialog);
  edit->setGeometry(20, 45, 60, 30);  // through the bottom line
  dialog.show();
  QApplication::processEvents();
  EXPECT_FALSE(ControlsThatOverlap(dialog).empty());
  edit->setGeometry(20, 35, 60, 24);
  EXPECT_TRUE(ControlsThatOverlap(dialog).empty())
      << Lines(ControlsThatOverlap(dialog));
}

// The "提示" box that the input-source dialog shows ("let's go ！"), as a
// window manager frames it: its caption next to the title bar's buttons.
TEST(NoticeBoxTest, WideEnoughForItsCaption) {
  int width = 0;
  int need = 0;
  QString title;
  ui::testing::ModalScript script;
  script.OnAnyBox([&](QMessageBox* box) {
    title = box->windowTitle();
    width = box->width();
    // Close, minimise and a menu button of a typical title bar.
    need = QFontMetrics(box->font()).horizontalAdvance(title) + 3 * 32;
    box->button(QMessageBox::Ok)->click();
  });
  script.Start();
  ShowNotice(nullptr, kLetsGoText);
  EXPECT_TRUE(script.Done());
  ASSERT_GT(width, 0) << "the box did not show";
  EXPECT_EQ(title, QStringLiteral("提示"));
  EXPECT_GE(width, need) << "caption and title-bar buttons need " << need
                         << " px, the box is " << width << " px wide";
}

}  // namespace
}  // namespace varnel::ui
