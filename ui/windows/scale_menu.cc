/*
 * Menu entries and keys both end in ChooseDisplayScale, which sets the shared DisplayScale and
 * stores the percentage. Its changed signal then updates the checks in each submenu built here, so
 * two submenus stay in step. AddDisplayScaleCommands is for one call per window: a key sequence
 * bound twice is ambiguous to Qt, and activated is not emitted.
 */
#include "windows/scale_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>

#include "builder/display_scale.h"
#include "settings/scale_setting.h"

namespace varnel::ui {

namespace {

void AddKey(QWidget& window, QKeySequence key, int (*target)(int)) {
  auto* shortcut = new QShortcut(key, &window);
  QObject::connect(shortcut, &QShortcut::activated, &window, [target] {
    // The percentage is read at each press, so a step starts from the scale then in force.
    ChooseDisplayScale(target(DisplayScale::Instance().percent()));
  });
}

}  // namespace

void ChooseDisplayScale(int percent) {
  // When SetPercent returns false, the stored setting stays as it was.
  if (DisplayScale::Instance().SetPercent(percent)) StoreScale(percent);
}

QMenu* AddDisplayScaleCommands(QMenu& systemMenu, QWidget& window) {
  QMenu* menu = AddDisplayScaleMenu(systemMenu);
  AddKey(window, QKeySequence(Qt::CTRL | Qt::Key_Equal), &NextScaleUp);
  // Where "+" is typed with Shift, Ctrl++ is what the key gives.
  AddKey(window, QKeySequence(Qt::CTRL | Qt::Key_Plus), &NextScaleUp);
  AddKey(window, QKeySequence(Qt::CTRL | Qt::Key_Minus), &NextScaleDown);
  AddKey(window, QKeySequence(Qt::CTRL | Qt::Key_0),
         [](int) { return kNormalScale; });
  return menu;
}

QMenu* AddDisplayScaleMenu(QMenu& parent) {
  QMenu* menu = parent.addMenu(QString::fromUtf8(kScaleMenuText));
  menu->setObjectName(QStringLiteral("scaleMenu"));
  auto* group = new QActionGroup(menu);
  group->setExclusive(true);
  DisplayScale& scale = DisplayScale::Instance();
  for (int percent : kScaleChoices) {
    // No command data: the system menu's handler ignores these entries.
    QAction* choice = menu->addAction(QStringLiteral("%1%").arg(percent));
    choice->setCheckable(true);
    choice->setChecked(percent == scale.percent());
    group->addAction(choice);
    // Qt emits triggered for a user's choice but not for setChecked, so updating the checks cannot
    // set the scale again.
    QObject::connect(choice, &QAction::triggered, menu,
                     [percent] { ChooseDisplayScale(percent); });
    // The check follows the scale however it changes (the keys too).
    QObject::connect(
        &scale, &DisplayScale::changed, choice,
        [choice, percent](int now) { choice->setChecked(now == percent); });
  }
  return menu;
}

}  // namespace varnel::ui
