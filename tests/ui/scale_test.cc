// The classroom display scale: the steps between its choices, every
// template's size at every scale, the main window's keys and submenu
// "显示比例" on the live window, the choice kept for the next start (in a
// settings folder of the tests' own), the inspector, and runs and their
// reports that are the same at every scale.
//
// Sizes at a scale are compared with the size measured at 100 % times the
// scale; nothing here repeats how the builder turns dialog units into
// pixels.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "builder/dialog_builder.h"
#include "builder/display_scale.h"
#include "builder/message_box.h"
#include "builder/up_down.h"
#include "inspector/inspector_window.h"
#include "modal_script.h"
#include "report/run_figures.h"
#include "report/run_report.h"
#include "scoped_program_style.h"
#include "scoped_scale.h"
#include "scoped_settings.h"
#include "settings/scale_setting.h"
#include "template_cases.h"
#include "window_harness.h"
#include "windows/scale_menu.h"

namespace varnel::ui {
namespace {

using varnel::testing::ScopedScale;
using varnel::testing::ScopedSettings;
using varnel::testing::TemplateCase;
using varnel::testing::WindowHarness;

// `normal` (measured at 100 %) times the scale, within the pixel or two
// that rounding each edge may give or take.
void ExpectScaled(QSize actual, QSize normal, int percent) {
  const double f = percent / 100.0;
  EXPECT_NEAR(actual.width(), normal.width() * f, 2.0)
      << "normal width " << normal.width() << " at " << percent << " %";
  EXPECT_NEAR(actual.height(), normal.height() * f, 2.0)
      << "normal height " << normal.height() << " at " << percent << " %";
}

// The font size of a widget, in points or, for a pixel-sized font, pixels.
double FontSize(const QWidget& w) {
  return w.font().pointSizeF() > 0 ? w.font().pointSizeF()
                                   : w.font().pixelSize();
}

// The font size of each child widget of a dialog (its controls in template
// order, and any menu or window it owns).
std::vector<double> ControlFonts(const QDialog& dialog) {
  std::vector<double> sizes;
  for (const QWidget* w :
       dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    sizes.push_back(FontSize(*w));
  return sizes;
}

struct Step {
  int from;
  int up;
  int down;
};

class ScaleStepTest : public ::testing::TestWithParam<Step> {};

TEST_P(ScaleStepTest, OneChoiceUpOrDownAndNoFurtherThanTheEnds) {
  const Step s = GetParam();
  EXPECT_EQ(NextScaleUp(s.from), s.up);
  EXPECT_EQ(NextScaleDown(s.from), s.down);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, ScaleStepTest,
    ::testing::Values(Step{100, 125, 100}, Step{125, 150, 100},
                      Step{150, 200, 125}, Step{200, 250, 150},
                      Step{250, 300, 200}, Step{300, 300, 250}),
    [](const auto& info) { return "From" + std::to_string(info.param.from); });

TEST(DisplayScaleTest, TakesOnlyTheChoices) {
  ScopedScale reset(kNormalScale);
  for (int wrong : {0, 99, 101, 175, 301, -100}) {
    EXPECT_FALSE(DisplayScale::Instance().SetPercent(wrong)) << wrong;
    EXPECT_EQ(DisplayScale::Instance().percent(), kNormalScale) << wrong;
  }
  EXPECT_TRUE(DisplayScale::Instance().SetPercent(150));
  EXPECT_EQ(DisplayScale::Instance().percent(), 150);
}

// A dialog opened at a scale: its font and its size are the normal ones
// times the scale.
class TemplateScaleTest
    : public ::testing::TestWithParam<std::tuple<TemplateCase, int>> {};

TEST_P(TemplateScaleTest, FontAndSizeAreTheNormalOnesTimesTheScale) {
  const auto& [c, percent] = GetParam();
  double normalFont = 0;
  std::vector<double> normalControlFonts;
  QSize normalSize;
  {
    QDialog normal;
    BuildDialog(normal, *c.t);
    normal.show();  // polished, style sheets applied
    normalFont = FontSize(normal);
    normalControlFonts = ControlFonts(normal);
    normalSize = normal.size();
  }
  ScopedScale scale(percent);
  QDialog scaled;
  BuildDialog(scaled, *c.t);
  scaled.show();
  EXPECT_DOUBLE_EQ(FontSize(scaled), normalFont * percent / 100.0);
  const std::vector<double> fonts = ControlFonts(scaled);
  ASSERT_EQ(fonts.size(), normalControlFonts.size());
  for (size_t i = 0; i < fonts.size(); ++i)
    EXPECT_DOUBLE_EQ(fonts[i], normalControlFonts[i] * percent / 100.0)
        << "control " << i;
  ExpectScaled(scaled.size(), normalSize, percent);
  EXPECT_EQ(scaled.minimumSize(), scaled.maximumSize());  // still fixed
}

INSTANTIATE_TEST_SUITE_P(
    AllTemplates, TemplateScaleTest,
    ::testing::Combine(::testing::ValuesIn(varnel::testing::kAllTemplates),
                       ::testing::ValuesIn(kScaleChoices)),
    [](const auto& info) {
      return std::string(std::get<0>(info.param).name) + "At" +
             std::to_string(std::get<1>(info.param));
    });

// The size of what is drawn inside `picture`, `margin` pixels in from its
// edges, where it differs from the top left pixel there by at least
// `least` in a colour channel: the box around those pixels.
QSize DrawnSize(const QImage& picture, int margin, int least) {
  const QRgb ground = picture.pixel(margin, margin);
  QRect box;
  for (int y = margin; y < picture.height() - margin; ++y)
    for (int x = margin; x < picture.width() - margin; ++x) {
      const QRgb p = picture.pixel(x, y);
      if (std::max({std::abs(qRed(p) - qRed(ground)),
                    std::abs(qGreen(p) - qGreen(ground)),
                    std::abs(qBlue(p) - qBlue(ground))}) >= least)
        box |= QRect(x, y, 1, 1);
    }
  return box.size();
}

// The parts of controls that the style draws apart from their text grow
// with the scale as the text does: a radio button's circle (its text
// taken away, all that is drawn is the circle), a trackbar's handle (the
// tallest thing it draws) and a spinner's arrow (inside the button's
// border). At 100 % the arrow is as large as its small button lets it be;
// Fusion draws none larger than 8 pixels, which 300 % passes.
TEST(ControlPartsScaleTest, CirclesHandlesAndArrowsGrowWithTheScale) {
  varnel::testing::ScopedProgramStyle style;
  struct Drawn {
    QSize circle, handle, arrow;
  };
  const auto measure = [](int percent) {
    ScopedScale scale(percent);
    QDialog choose;
    const ControlMap chooseControls = BuildDialog(choose, res::kChooseTemplate);
    QDialog setting;
    const ControlMap settingControls =
        BuildDialog(setting, res::kSettingTemplate);
    choose.show();
    setting.show();
    auto* radio = chooseControls.Get<QRadioButton>(1025);
    radio->setText(QString());
    const int border = 2 * percent / 100;
    return Drawn{
        DrawnSize(radio->grab().toImage(), 0, 40),
        DrawnSize(settingControls.Find(1023)->grab().toImage(), 0, 40),
        DrawnSize(
            settingControls.Get<UpDown>(1017)->upButton()->grab().toImage(),
            border, 40)};
  };
  const Drawn normal = measure(100);
  const Drawn large = measure(300);
  // Three times as large, give or take the pixels that rounding and
  // smoothing add at each edge.
  const auto near = [](int big, int small, const char* what) {
    EXPECT_GE(small, 2) << what;
    EXPECT_GE(big, 3 * small - 4) << what;
    EXPECT_LE(big, 3 * small + 4) << what;
  };
  near(large.circle.width(), normal.circle.width(), "radio circle");
  near(large.circle.height(), normal.circle.height(), "radio circle");
  // The handle's height (its length along the groove counts the groove in).
  near(large.handle.height(), normal.handle.height(), "trackbar handle");
  // The arrow grows at least with the scale: the button's own margins do
  // not, so the room for it grows faster.
  EXPECT_GE(large.arrow.width(), 3 * normal.arrow.width());
  EXPECT_GE(large.arrow.height(), 3 * normal.arrow.height());
}

// A prompt opened at a scale draws its text that much larger.
TEST(PromptScaleTest, APromptOpensAtTheScale) {
  const double normal = QApplication::font().pointSizeF() > 0
                            ? QApplication::font().pointSizeF()
                            : QApplication::font().pixelSize();
  ScopedScale scale(200);
  std::vector<double> fonts;  // the box's and each of its widgets'
  ui::testing::ModalScript script;
  script.OnAnyBox([&](QMessageBox* box) {
    fonts.push_back(FontSize(*box));
    for (const QWidget* child : box->findChildren<QWidget*>())
      fonts.push_back(FontSize(*child));
    box->button(QMessageBox::Ok)->click();
  });
  script.Start();
  ShowNotice(nullptr, "显示比例");
  EXPECT_TRUE(script.Done());
  ASSERT_FALSE(fonts.empty()) << "the box did not show";
  for (double f : fonts) EXPECT_DOUBLE_EQ(f, normal * 2);
}

// The settings the program stores go to a folder of the tests' own: no
// real user settings are read or touched.
class ScaleSettingsTest : public ::testing::Test {
 private:
  ScopedSettings settings_;
};

struct Stored {
  const char* name;
  QVariant value;  // invalid: nothing stored
  int expected;
};

class StoredScaleTest : public ScaleSettingsTest,
                        public ::testing::WithParamInterface<Stored> {};

TEST_P(StoredScaleTest, AChoiceIsTakenAndAnythingElseIsTheNormalScale) {
  ScopedScale reset(kNormalScale);
  const Stored& s = GetParam();
  if (s.value.isValid())
    ScopedSettings::File()->setValue(kScaleSettingKey, s.value);
  EXPECT_EQ(StoredScale(), s.expected);
  RestoreDisplayScale();
  EXPECT_EQ(DisplayScale::Instance().percent(), s.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Values, StoredScaleTest,
    ::testing::Values(Stored{"Nothing", QVariant(), 100},
                      Stored{"Choice125", 125, 125},
                      Stored{"Choice300Text", QStringLiteral("300"), 300},
                      Stored{"Empty", QString(), 100},
                      Stored{"Word", QStringLiteral("big"), 100},
                      Stored{"Fraction", QStringLiteral("2.0"), 100},
                      Stored{"Zero", 0, 100}, Stored{"Negative", -200, 100},
                      Stored{"BelowTheSmallest", 50, 100},
                      Stored{"AboveTheLargest", 400, 100},
                      Stored{"BetweenChoices", 175, 100}),
    [](const auto& info) { return std::string(info.param.name); });

// The live main window at 100 %, its size measured as it opened.
class MainWindowScaleTest : public ScaleSettingsTest {
 protected:
  MainWindowScaleTest() {
    h.Show();
    normal = h.dlg.size();
    normalFonts = ControlFonts(h.dlg);
  }

  QMenu* ScaleMenu() const {
    for (QAction* a : h.dlg.systemMenu()->actions())
      if (a->menu() && a->text() == QStringLiteral("显示比例"))
        return a->menu();
    return nullptr;
  }
  QAction* Choice(int percent) const {
    for (QAction* a : ScaleMenu()->actions())
      if (a->text() == QStringLiteral("%1%").arg(percent)) return a;
    return nullptr;
  }
  std::vector<std::string> Checked() const {
    std::vector<std::string> checked;
    for (QAction* a : ScaleMenu()->actions())
      if (a->isChecked()) checked.push_back(a->text().toStdString());
    return checked;
  }
  // The window, its menu and the program's scale all at `percent`.
  void ExpectAt(int percent) const {
    QApplication::processEvents();
    EXPECT_EQ(DisplayScale::Instance().percent(), percent);
    ExpectScaled(h.dlg.size(), normal, percent);
    const std::vector<double> fonts = ControlFonts(h.dlg);
    ASSERT_EQ(fonts.size(), normalFonts.size());
    for (size_t i = 0; i < fonts.size(); ++i)
      EXPECT_DOUBLE_EQ(fonts[i], normalFonts[i] * percent / 100.0)
          << "control " << i;
    EXPECT_EQ(Checked(),
              std::vector<std::string>{std::to_string(percent) + "%"});
  }
  // The keys act on the main window when it is the active one.
  void Press(Qt::Key key) {
    QApplication::setActiveWindow(&h.dlg);
    ASSERT_EQ(QApplication::activeWindow(), &h.dlg);
    QTest::keyClick(&h.dlg, key, Qt::ControlModifier);
  }

  ScopedScale reset{kNormalScale};  // outlives the windows
  WindowHarness h;
  QSize normal;
  std::vector<double> normalFonts;  // of each child widget
};

TEST_F(MainWindowScaleTest, KeysStepThroughTheChoices) {
  struct KeyStep {
    Qt::Key key;
    int expected;
  };
  const KeyStep steps[] = {
      {Qt::Key_Equal, 125}, {Qt::Key_Equal, 150}, {Qt::Key_Equal, 200},
      {Qt::Key_Equal, 250}, {Qt::Key_Equal, 300}, {Qt::Key_Equal, 300},
      {Qt::Key_Minus, 250}, {Qt::Key_Minus, 200}, {Qt::Key_0, 100},
      {Qt::Key_Minus, 100}, {Qt::Key_Plus, 125},  {Qt::Key_0, 100},
  };
  int i = 0;
  for (const KeyStep& s : steps) {
    SCOPED_TRACE("key step " + std::to_string(i++));
    Press(s.key);
    ExpectAt(s.expected);
  }
  EXPECT_EQ(h.dlg.size(), normal);  // back at 100 %, exactly as it opened
}

TEST_F(MainWindowScaleTest, TheSubmenuOffersEachChoiceAndChecksTheCurrentOne) {
  QMenu* menu = ScaleMenu();
  ASSERT_NE(menu, nullptr);
  std::vector<std::string> texts;
  for (QAction* a : menu->actions()) {
    texts.push_back(a->text().toStdString());
    EXPECT_TRUE(a->isCheckable()) << texts.back();
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"100%", "125%", "150%", "200%",
                                             "250%", "300%"}));
  EXPECT_EQ(Checked(), std::vector<std::string>{"100%"});
  for (int percent : {200, 125, 300, 250, 150, 100}) {
    SCOPED_TRACE(percent);
    Choice(percent)->trigger();
    ExpectAt(percent);
  }
}

TEST_F(MainWindowScaleTest, TheChoiceIsKeptForTheNextStart) {
  Choice(250)->trigger();
  EXPECT_EQ(ScopedSettings::File()->value(kScaleSettingKey).toInt(), 250);
  // The next start: a new process begins at 100 % and the program puts the
  // stored scale into effect before its window opens.
  ScopedScale::Set(kNormalScale);
  RestoreDisplayScale();
  EXPECT_EQ(DisplayScale::Instance().percent(), 250);
  {
    WindowHarness next;
    next.Show();
    ExpectScaled(next.dlg.size(), normal, 250);
  }
  Press(Qt::Key_0);  // the keys are kept too
  EXPECT_EQ(ScopedSettings::File()->value(kScaleSettingKey).toInt(), 100);
  Press(Qt::Key_Minus);  // no change at the smallest: still 100
  EXPECT_EQ(ScopedSettings::File()->value(kScaleSettingKey).toInt(), 100);
}

TEST_F(MainWindowScaleTest, AWindowThatGrowsPastTheScreenMovesBackOntoIt) {
  const QRect room = h.dlg.screen()->availableGeometry();
  // In the screen's bottom right corner, the window touching both edges.
  h.dlg.move(room.right() + 1 - h.dlg.frameGeometry().width(),
             room.bottom() + 1 - h.dlg.frameGeometry().height());
  for (int percent : {125, 150}) {
    SCOPED_TRACE(percent);
    Choice(percent)->trigger();
    QApplication::processEvents();
    const QRect frame = h.dlg.frameGeometry();
    ASSERT_GT(frame.width(), normal.width());
    if (frame.width() <= room.width()) {
      EXPECT_GE(frame.left(), room.left());
      EXPECT_LE(frame.right(), room.right());
    } else {
      EXPECT_EQ(frame.left(),
                room.left());  // as much of it as there is room for
    }
    if (frame.height() <= room.height()) {
      EXPECT_GE(frame.top(), room.top());
      EXPECT_LE(frame.bottom(), room.bottom());
    } else {
      EXPECT_EQ(frame.top(), room.top());
    }
  }
}

TEST_F(MainWindowScaleTest, TheInspectorFollowsTheScale) {
  h.run.OpenInspector();
  InspectorWindow* window = h.run.inspector();
  ASSERT_NE(window, nullptr);
  QApplication::processEvents();
  const double font = FontSize(*window);
  const int row = window->threadTable()->verticalHeader()->defaultSectionSize();
  const QSize size = window->size();
  const QSize room = window->screen()->availableGeometry().size();

  Press(Qt::Key_Equal);  // 125 %
  Press(Qt::Key_Equal);  // 150 %
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(FontSize(*window), font * 1.5);
  EXPECT_EQ(window->threadTable()->verticalHeader()->defaultSectionSize(),
            std::lround(row * 1.5));
  // A page first shown at the scale is made at it.
  const int margin = window->style()->pixelMetric(QStyle::PM_LayoutLeftMargin);
  EXPECT_EQ(window->bufferTable()->verticalHeader()->defaultSectionSize(),
            std::lround(row * 1.5));
  const int scaled = static_cast<int>(std::lround(margin * 1.5));
  EXPECT_EQ(window->historyNote()->parentWidget()->layout()->contentsMargins(),
            QMargins(scaled, scaled, scaled, scaled));
  const QSize grown = window->size();
  EXPECT_NEAR(grown.width(), std::min(size.width() * 1.5, 1.0 * room.width()),
              2.0);
  EXPECT_NEAR(grown.height(),
              std::min(size.height() * 1.5, 1.0 * room.height()), 2.0);

  // One opened at the scale is drawn the same.
  WindowHarness later;
  later.run.OpenInspector();
  InspectorWindow* opened = later.run.inspector();
  EXPECT_DOUBLE_EQ(FontSize(*opened), font * 1.5);
  EXPECT_EQ(opened->threadTable()->verticalHeader()->defaultSectionSize(),
            std::lround(row * 1.5));

  Press(Qt::Key_0);
  QApplication::processEvents();
  EXPECT_DOUBLE_EQ(FontSize(*window), font);
  EXPECT_EQ(window->threadTable()->verticalHeader()->defaultSectionSize(), row);
  EXPECT_EQ(window->bufferTable()->verticalHeader()->defaultSectionSize(), row);
  EXPECT_EQ(window->historyNote()->parentWidget()->layout()->contentsMargins(),
            QMargins(margin, margin, margin, margin));
}

// What a run does and what its report says, after 5 s at 100 % and 5 s
// at `percent` (changed while the run goes on).
struct RunOutcome {
  std::string picture;
  std::array<std::string, kReportLineCount> report;
};

RunOutcome RunWithScale(int percent) {
  ScopedScale reset(kNormalScale);
  WindowHarness h;
  h.SetSpeeds({300, 500, 700, 700, 700, 400});
  h.Show();
  h.Click(kStartButton);
  h.env.RunFor(5000);
  ScopedScale::Set(percent);
  h.env.RunFor(5000);
  h.Click(kEndButton);
  return {h.Picture(), RunReportLines(FiguresOf(h.state))};
}

TEST(ScaleRunTest, ARunAndItsReportAreTheSameAtEveryScale) {
  const RunOutcome normal = RunWithScale(kNormalScale);
  EXPECT_NE(normal.picture.find("phase 000011"), std::string::npos)
      << normal.picture;  // the run ended
  for (int percent : {150, 300}) {
    const RunOutcome scaled = RunWithScale(percent);
    EXPECT_EQ(scaled.picture, normal.picture) << percent;
    EXPECT_EQ(scaled.report, normal.report) << percent;
  }
}

}  // namespace
}  // namespace varnel::ui
