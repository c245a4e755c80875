// A window's backing store is grown a quarter beyond the window each way,
// only when the window outgrows it or fills no more than half of it, never
// beyond the screen (800 x 800 on the offscreen platform), and the window's
// own repaint brings the store back to the window's size inside that room.

#include <gtest/gtest.h>

#include <QBackingStore>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "paint/backing_store_headroom.h"

namespace varnel::ui {
namespace {

struct Step {
  QSize window;
  QSize reserved;  // worked out by hand
};

TEST(BackingStoreHeadroom, GrowsOnlyWhenTheWindowLeavesItsRoom) {
  QWidget window;
  ASSERT_EQ(window.screen()->virtualSize(), QSize(800, 800));
  auto* headroom = new BackingStoreHeadroom(&window);
  window.resize(320, 240);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const Step steps[] = {
      {{320, 240}, {400, 300}},  // shown: the first room
      {{328, 245}, {400, 300}},  // a drag outwards, still inside
      {{400, 300}, {400, 300}},  // exactly the room
      {{401, 300}, {502, 375}},  // one pixel out: a new room
      {{360, 270}, {502, 375}},  // back in, filling more than half
      {{700, 700}, {800, 800}},  // bounded by the screen
      {{800, 800}, {800, 800}},  // as large as the screen
      {{200, 150}, {250, 188}},  // a small window in a large store
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(QString("%1 x %2")
                     .arg(s.window.width())
                     .arg(s.window.height())
                     .toStdString());
    const QSize before = headroom->reserved();
    window.resize(s.window);
    EXPECT_EQ(headroom->reserved(), s.reserved);
    // A new room is made in the store itself, before the window paints.
    if (s.reserved != before) {
      EXPECT_EQ(window.backingStore()->size(), s.reserved);
    }
    window.repaint();
    EXPECT_EQ(window.backingStore()->size(), s.window);
  }
}

TEST(BackingStoreHeadroom, ADragOutwardsMakesFewRooms) {
  QWidget window;
  auto* headroom = new BackingStoreHeadroom(&window);
  window.resize(300, 200);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  int rooms = 0;
  QSize last = headroom->reserved();
  for (int step = 1; step <= 40; ++step) {
    window.resize(300 + step * 8, 200 + step * 5);
    window.repaint();
    if (headroom->reserved() != last) ++rooms;
    last = headroom->reserved();
    ASSERT_EQ(window.backingStore()->size(), window.size());
  }
  // Rooms of 375, 475, 595 and 745 wide: outgrown at 380, 476 and 596.
  EXPECT_EQ(rooms, 3);
}

}  // namespace
}  // namespace varnel::ui
