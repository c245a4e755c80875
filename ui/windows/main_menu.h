#pragma once

// The main window's menu bar, above its client area (the template's
// controls keep their places below it): 运行 (the six run commands, each as
// its button does and enabled as its button is), 查看 (the inspector, the
// display scale, the language), 模拟 (the run mode, single steps, fast
// forward, replay, saving and loading a run) and 帮助 (使用说明, 关于 Varnel).
// The window answers 运行 and 帮助 itself; the simulation's entries are
// wired by whoever runs the simulation (app/run_session.h).

#include <array>

class QAction;
class QMenuBar;
class QWidget;

namespace varnel::ui {

class ControlMap;

struct MainMenu {
  QMenuBar* bar = nullptr;
  // 运行: 开始, 暂停, 继续, 结束, 复位, 参数设置, in the buttons' order.
  std::array<QAction*, 6> run{};
  QAction* inspector = nullptr;  // 线程观察 (Ctrl+I)
  QAction* realThreads = nullptr;
  QAction* simulatedClock = nullptr;
  QAction* step = nullptr;        // 单步 (F10)
  QAction* nextChange = nullptr;  // 下一个状态变化 (Shift+F10)
  QAction* fastForward = nullptr;
  QAction* replay = nullptr;
  QAction* save = nullptr;
  QAction* load = nullptr;
  QAction* help = nullptr;   // 使用说明
  QAction* about = nullptr;  // 关于 Varnel
};

// Makes the menu bar on `window`, before its template is built, so that the
// layout leaves room for it above the controls.
MainMenu MakeMainMenu(QWidget& window);

// The 运行 entries click their buttons and follow their enabled state.
void MirrorRunButtons(const MainMenu& menu, const ControlMap& controls);

}  // namespace varnel::ui
