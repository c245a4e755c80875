#pragma once

// The display-scale commands of the main window: the submenu "显示比例" of
// its system menu, one checkable entry per scale with the current one
// checked, and the keys Ctrl+= (one choice larger), Ctrl+- (one smaller)
// and Ctrl+0 (back to 100 %) on the window. A choice takes effect at once
// in every open window and is kept for the next start.

class QMenu;
class QWidget;

namespace varnel::ui {

inline constexpr char kScaleMenuText[] = "显示比例";

// Appends the submenu to `systemMenu` and the keys to `window`; returns
// the submenu.
QMenu* AddDisplayScaleCommands(QMenu& systemMenu, QWidget& window);
// The submenu alone, for a second place (the menu bar); the keys are on
// the window once.
QMenu* AddDisplayScaleMenu(QMenu& parent);

// The user's choice of scale: takes effect and is stored.
void ChooseDisplayScale(int percent);

}  // namespace varnel::ui
