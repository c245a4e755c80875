#pragma once

// Where the inspector opens: beside the main window, both wholly inside
// the screen's available area, the main window moved aside or the
// inspector made narrower (down to its minimum) as far as that takes.
// Only when the screen is too narrow even for the inspector's minimum
// beside the main window do the two overlap, and then the inspector
// covers the main window's left, where its buffer lists are, never its
// command buttons on the right.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace varnel::ui {

struct InspectorPlacement {
  QRect inspector;    // the inspector's frame
  QPoint mainWindow;  // the main window frame's new top left
};

// `mainFrame` and the sizes are frames (title bar and borders included);
// `room` is the screen's available area; `gap` parts the two windows.
InspectorPlacement PlaceInspector(const QRect& mainFrame, const QSize& wanted,
                                  const QSize& minimum, const QRect& room,
                                  int gap = 8);

}  // namespace varnel::ui
