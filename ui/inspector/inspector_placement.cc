#include "inspector/inspector_placement.h"

#include <algorithm>

namespace varnel::ui {

InspectorPlacement PlaceInspector(const QRect& mainFrame, const QSize& wanted,
                                  const QSize& minimum, const QRect& room,
                                  int gap) {
  const int roomRight = room.x() + room.width();  // one past the last column
  const int height =
      std::max(std::min(wanted.height(), room.height()), minimum.height());
  const int y =
      std::clamp(mainFrame.y(), room.y(),
                 std::max(room.y(), room.y() + room.height() - height));
  QPoint main = mainFrame.topLeft();
  int width = wanted.width();
  int x = 0;
  const int mainRight = mainFrame.x() + mainFrame.width();
  if (mainRight + gap + width <= roomRight) {
    x = mainRight + gap;  // to the right, where it has room
  } else if (mainFrame.x() - gap - width >= room.x()) {
    x = mainFrame.x() - gap - width;  // to the left
  } else {
    // The main window moves left as little as lets both stand side by
    // side; the inspector narrows if even that is not enough.
    width = std::max(minimum.width(),
                     std::min(width, room.width() - mainFrame.width() - gap));
    const int total = mainFrame.width() + gap + width;
    if (total <= room.width()) {
      main.setX(std::min(mainFrame.x(), roomRight - total));
      main.setX(std::max(main.x(), room.x()));
      x = main.x() + mainFrame.width() + gap;
    } else {
      // No room for both: the main window at the right edge, its buttons
      // in sight; the inspector from the left edge over its lists.
      width = std::max(minimum.width(), std::min(wanted.width(), room.width()));
      main.setX(std::max(room.x(), roomRight - mainFrame.width()));
      x = room.x();
    }
  }
  // The main window stays wholly on the screen where it can.
  main.setY(std::clamp(
      main.y(), room.y(),
      std::max(room.y(), room.y() + room.height() - mainFrame.height())));
  return {QRect(x, y, width, height), main};
}

}  // namespace varnel::ui
