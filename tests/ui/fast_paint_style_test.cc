// The program's style paints a tab widget's pane and a scroll bar from small
// paintings of Fusion's own, stretched. The oracle is Fusion itself: every
// case is painted by Fusion and by the program's style, and the pictures
// must match pixel for pixel, at 100 % and 200 %, in every state a user can
// bring a scroll bar into.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabWidget>
#include <memory>
#include <string>

#include <QDialog>
#include <QTest>

#include "builder/dialog_builder.h"
#include "main_templates.h"
#include "paint/fast_paint_style.h"
#include "run_dialog_templates.h"
#include "scoped_program_style.h"

namespace varnel::ui {
namespace {

// The largest difference of any channel of any pixel, or -1 when the
// pictures differ in size; `where` says where it is.
int LargestDifference(const QImage& a, const QImage& b, QPoint* where) {
  if (a.size() != b.size()) return -1;
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      const int d = std::max(
          {std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
           std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
      if (d > largest) {
        largest = d;
        *where = QPoint(x, y);
      }
    }
  }
  return largest;
}

template <typename Paint>
QImage Painted(const QSize& size, qreal dpr, const Paint& paint) {
  QImage image(size * dpr, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(dpr);
  image.fill(QColor(0x40, 0x80, 0xc0));  // shows any pixel left unpainted
  QPainter painter(&image);
  paint(&painter);
  return image;
}

class FastPaintStyleTest : public ::testing::Test {
 protected:
  std::unique_ptr<QStyle> fusion{QStyleFactory::create("fusion")};
  FastPaintStyle fast{QStringLiteral("fusion")};
};

TEST_F(FastPaintStyleTest, TabPaneMatchesFusion) {
  ASSERT_TRUE(fast.paintsFast());
  QTabWidget tabs;  // for the palette and font Fusion reads
  // A pane lies below its tab bar, away from the widget's origin.
  for (const QPoint origin : {QPoint(0, 0), QPoint(3, 25)}) {
    for (const qreal dpr : {1.0, 2.0}) {
      for (const QSize size :
           {QSize(17, 17), QSize(40, 30), QSize(300, 200), QSize(917, 583)}) {
        QStyleOptionTabWidgetFrame frame;
        frame.initFrom(&tabs);
        frame.rect = QRect(origin, size);
        frame.tabBarSize = QSize(200, 24);
        frame.selectedTabRect = QRect(60, 0, 70, 24);
        const auto paint = [&](QStyle& style) {
          return Painted(size + QSize(origin.x(), origin.y()), dpr,
                         [&](QPainter* p) {
                           style.drawPrimitive(QStyle::PE_FrameTabWidget,
                                               &frame, p, &tabs);
                         });
        };
        QPoint where;
        EXPECT_EQ(LargestDifference(paint(*fusion), paint(fast), &where), 0)
            << size.width() << "x" << size.height() << " at " << origin.x()
            << "," << origin.y() << ", " << dpr << ": pixel " << where.x()
            << "," << where.y();
      }
    }
  }
}

struct BarCase {
  const char* name;
  int minimum, maximum, value, page;
};

// Every slider position a table shows: at either end, between, filling the
// bar, short, and a bar with nothing to scroll.
constexpr BarCase kBars[] = {
    {"top", 0, 100, 0, 10},
    {"middle", 0, 100, 47, 10},
    {"bottom", 0, 100, 100, 10},
    {"long slider", 0, 3, 1, 100},
    {"short slider", 0, 5000, 2500, 1},
    {"nothing to scroll", 0, 0, 0, 10},
};

struct BarState {
  const char* name;
  bool enabled;
  QStyle::SubControl active;  // hovered or pressed
  bool pressed;
};

constexpr BarState kStates[] = {
    {"at rest", true, QStyle::SC_None, false},
    {"disabled", false, QStyle::SC_None, false},
    {"slider hovered", true, QStyle::SC_ScrollBarSlider, false},
    {"slider pressed", true, QStyle::SC_ScrollBarSlider, true},
    {"arrow pressed", true, QStyle::SC_ScrollBarAddLine, true},
};

TEST_F(FastPaintStyleTest, ScrollBarsMatchFusion) {
  QScrollBar widget;  // for the palette Fusion reads
  int compared = 0;
  for (const qreal dpr : {1.0, 2.0}) {
    for (const Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
      for (const int length : {30, 80, 490, 878}) {
        for (const BarCase& bar : kBars) {
          for (const BarState& state : kStates) {
            QStyleOptionSlider o;
            o.initFrom(&widget);
            o.orientation = orientation;
            o.rect = orientation == Qt::Vertical ? QRect(0, 0, 14, length)
                                                 : QRect(0, 0, length, 14);
            if (orientation == Qt::Horizontal)
              o.state |= QStyle::State_Horizontal;
            else
              o.state &= ~QStyle::State_Horizontal;
            if (!state.enabled) o.state &= ~QStyle::State_Enabled;
            o.minimum = bar.minimum;
            o.maximum = bar.maximum;
            o.sliderPosition = o.sliderValue = bar.value;
            o.pageStep = bar.page;
            o.singleStep = 1;
            o.subControls = QStyle::SC_All;
            o.activeSubControls = state.active;
            if (state.active != QStyle::SC_None)
              o.state |= QStyle::State_MouseOver;
            if (state.pressed) o.state |= QStyle::State_Sunken;
            const auto paint = [&](QStyle& style) {
              return Painted(o.rect.size(), dpr, [&](QPainter* p) {
                style.drawComplexControl(QStyle::CC_ScrollBar, &o, p, &widget);
              });
            };
            QPoint where;
            EXPECT_EQ(LargestDifference(paint(*fusion), paint(fast), &where), 0)
                << (orientation == Qt::Vertical ? "vertical " : "horizontal ")
                << length << ", " << bar.name << ", " << state.name << ", at "
                << dpr << ": pixel " << where.x() << "," << where.y();
            ++compared;
          }
        }
      }
    }
  }
  EXPECT_EQ(compared, 2 * 2 * 4 * 6 * 5);
}

// A style other than Fusion is painted by itself, untouched.
TEST_F(FastPaintStyleTest, OtherStylesPaintThemselves) {
  FastPaintStyle windows(QStringLiteral("windows"));
  EXPECT_FALSE(windows.paintsFast());
}

// Whether `with` shows a frame that `without` lacks: the pixels that differ
// plainly (by 96 or more in a colour channel) reach round at least half the
// picture's width and height, and on each of the four sides of what they
// reach, the middle line crosses a line of them at least two pixels thick.
::testing::AssertionResult FramedPlainly(const QImage& with,
                                         const QImage& without) {
  const auto differs = [&](int x, int y) {
    const QRgb p = with.pixel(x, y);
    const QRgb q = without.pixel(x, y);
    return std::max({std::abs(qRed(p) - qRed(q)),
                     std::abs(qGreen(p) - qGreen(q)),
                     std::abs(qBlue(p) - qBlue(q))}) >= 96;
  };
  QRect reach;
  for (int y = 0; y < with.height(); ++y)
    for (int x = 0; x < with.width(); ++x)
      if (differs(x, y)) reach |= QRect(x, y, 1, 1);
  if (reach.width() < with.width() / 2 || reach.height() < with.height() / 2)
    return ::testing::AssertionFailure()
           << "plain differences reach only " << reach.width() << " x "
           << reach.height() << " of " << with.width() << " x "
           << with.height();
  // The thickest line of differing pixels met going `steps` pixels from
  // `from` by `step`.
  const auto thickest = [&](QPoint from, QPoint step, int steps) {
    int best = 0;
    int run = 0;
    for (QPoint p = from; steps-- > 0; p += step) {
      run = differs(p.x(), p.y()) ? run + 1 : 0;
      best = std::max(best, run);
    }
    return best;
  };
  const QPoint mid = reach.center();
  const int down = reach.height() / 2;
  const int across = reach.width() / 2;
  const int sides[] = {thickest({mid.x(), reach.top()}, {0, 1}, down),
                       thickest({mid.x(), reach.bottom()}, {0, -1}, down),
                       thickest({reach.left(), mid.y()}, {1, 0}, across),
                       thickest({reach.right(), mid.y()}, {-1, 0}, across)};
  for (int thickness : sides)
    if (thickness < 2)
      return ::testing::AssertionFailure()
             << "a side of the frame is " << thickness << " px thick";
  return ::testing::AssertionSuccess();
}

// A control the keyboard has given the focus to looks plainly different
// from itself without it: a line at least two pixels wide around it (or
// around its text) in a colour far from the one it had. Fusion marks the
// focus with a faint tint, or an edit with a line one pixel wide.
TEST(FocusFrameTest, TheFocusedControlIsFramedPlainly) {
  varnel::testing::ScopedProgramStyle style;
  struct Case {
    const res::DialogTemplate* t;
    int id;
    const char* what;
  };
  const Case cases[] = {
      {&res::kMainDialogTemplate, 1009, "push button"},
      {&res::kMainDialogTemplate, 1000, "list"},
      {&res::kChooseTemplate, 1025, "radio button"},
      {&res::kSettingTemplate, 1011, "edit"},
      {&res::kSettingTemplate, 1023, "trackbar"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QDialog dialog;
    const ControlMap map = BuildDialog(dialog, *c.t);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QWidget* w = map.Find(c.id);
    ASSERT_NE(w, nullptr);
    // Tab from `w` to the next control, and back.
    w->setFocus();
    QTest::keyClick(w, Qt::Key_Tab);
    ASSERT_FALSE(w->hasFocus());
    const QImage without = w->grab().toImage();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_TRUE(w->hasFocus());
    const QImage with = w->grab().toImage();
    ASSERT_EQ(with.size(), without.size());
    EXPECT_TRUE(FramedPlainly(with, without));
  }
}

}  // namespace
}  // namespace varnel::ui
