// Where the inspector opens, worked out by hand for the screens a class
// uses: beside the main window on the right or the left, the main window
// moved aside, the inspector narrowed, and only on a screen too narrow for
// both the main window's lists covered, never its buttons.

#include "inspector/inspector_placement.h"

#include <gtest/gtest.h>

#include <string>

namespace varnel::ui {
namespace {

struct Case {
  const char* name;
  QRect main;
  QSize wanted, minimum;
  QRect room;
  QRect inspector;  // expected
  QPoint mainAt;    // expected
};

std::string Str(const QRect& r) {
  return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
         std::to_string(r.width()) + "x" + std::to_string(r.height());
}

class PlacementTest : public ::testing::TestWithParam<Case> {};

TEST_P(PlacementTest, OpensWhereWorkedOut) {
  const Case& c = GetParam();
  const InspectorPlacement p =
      PlaceInspector(c.main, c.wanted, c.minimum, c.room);
  EXPECT_EQ(Str(p.inspector), Str(c.inspector));
  EXPECT_EQ(p.mainWindow, c.mainAt);
  // Both wholly on the screen.
  EXPECT_TRUE(c.room.contains(p.inspector)) << Str(p.inspector);
  EXPECT_TRUE(c.room.contains(QRect(p.mainWindow, c.main.size())));
}

INSTANTIATE_TEST_SUITE_P(
    Screens, PlacementTest,
    ::testing::Values(
        // Room on the right: 800 + 8 + 780 = 1588 of 1600.
        Case{"RightOfTheMainWindow",
             {20, 100, 780, 600},
             {780, 560},
             {500, 400},
             {0, 0, 1600, 1000},
             {808, 100, 780, 560},
             {20, 100}},
        // Not on the right (1100 + 8 + 780 > 1600), on the left: 312.
        Case{"LeftOfTheMainWindow",
             {1100, 100, 480, 600},
             {780, 560},
             {500, 400},
             {0, 0, 1600, 1000},
             {312, 100, 780, 560},
             {1100, 100}},
        // Neither side: the main window moves left to 1600 - 1568 = 32.
        Case{"MainWindowMovesAside",
             {400, 200, 760, 600},
             {800, 560},
             {500, 400},
             {0, 0, 1600, 1000},
             {800, 200, 800, 560},
             {32, 200}},
        // 1366 wide: the main window at the left edge, the inspector
        // narrowed to 1366 - 760 - 8 = 598, and as tall as the room.
        Case{"NarrowedOnA1366Screen",
             {300, 40, 760, 600},
             {800, 760},
             {500, 400},
             {0, 0, 1366, 728},
             {768, 0, 598, 728},
             {0, 40}},
        // 1920 at 200 %: 1920 - 1500 - 8 = 412 is below the minimum; the
        // main window goes to the right edge, the inspector from the left
        // edge over its lists, inside the room's height.
        Case{"NoRoomForBoth",
             {200, 50, 1500, 1000},
             {1520, 1080},
             {1252, 589},
             {0, 0, 1920, 1040},
             {0, 0, 1520, 1040},
             {420, 40}},
        // A room that does not start at 0 (a panel on the left and top).
        Case{"RoomWithPanels",
             {100, 30, 600, 500},
             {700, 500},
             {400, 300},
             {64, 24, 1536, 976},
             {708, 30, 700, 500},
             {100, 30}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace varnel::ui
