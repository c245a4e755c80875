// Each pause trackbar of "参数设置" tells its value in milliseconds: in a
// tooltip while the mouse rests on it, and as its accessible value, which a
// screen reader reads out. The values are the trackbars' opening positions.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QSlider>
#include <QTest>
#include <QToolTip>
#include <string>

#include "pipeline_state.h"
#include "windows/settings_dialog.h"

namespace varnel::ui {
namespace {

TEST(TrackbarValueTest, HoveredAndReadOutInMilliseconds) {
  struct Case {
    int id;
    const char* text;
    int value;
  };
  const Case cases[] = {{1023, "2000 毫秒", 2000},
                        {1025, "3000 毫秒", 3000},
                        {1026, "4000 毫秒", 4000},
                        {1029, "4000 毫秒", 4000}};
  PipelineState state;
  SettingHistory history;
  SettingsDialog dialog(state, history);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    auto* slider =
        dialog.findChild<QSlider*>(QStringLiteral("idc_%1").arg(c.id));
    ASSERT_NE(slider, nullptr);

    const QPoint middle = slider->rect().center();
    QHelpEvent hover(QEvent::ToolTip, middle, slider->mapToGlobal(middle));
    QApplication::sendEvent(slider, &hover);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text().toStdString(), c.text);
    QToolTip::hideText();

    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(slider);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->role(), QAccessible::Slider);
    EXPECT_EQ(a->text(QAccessible::Value).toStdString(), c.text);
    ASSERT_NE(a->valueInterface(), nullptr);
    EXPECT_EQ(a->valueInterface()->currentValue().toInt(), c.value);
    EXPECT_EQ(a->valueInterface()->maximumValue().toInt(), 5000);
  }
  // Set through the screen reader, the value moves the trackbar.
  auto* put = dialog.findChild<QSlider*>(QStringLiteral("idc_1023"));
  QAccessible::queryAccessibleInterface(put)->valueInterface()->setCurrentValue(
      1500);
  EXPECT_EQ(put->value(), 1500);
  EXPECT_EQ(QAccessible::queryAccessibleInterface(put)
                ->text(QAccessible::Value)
                .toStdString(),
            "1500 毫秒");
}

}  // namespace
}  // namespace varnel::ui
