/*
 * Builds the menu bar and hands back its entries as bare pointers; Qt parents own the objects, so
 * a copied MainMenu owns nothing. MakeMainMenu wires no entry to a command. MirrorRunButtons does
 * that for the run entries, and only after the dialog's controls exist, because it looks the
 * buttons up in the ControlMap. Other entries are left for their users to connect to.
 */
#include "windows/main_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include "builder/dialog_builder.h"
#include "builder/source_text.h"
#include "control_ids.h"
#include "strings.h"
#include "windows/language_menu.h"
#include "windows/scale_menu.h"

namespace varnel::ui {

namespace {

// Index i means the same command here, in kRunTexts and in MainMenu::run, so a change of order
// must be made in all three.
constexpr int kRunButtons[] = {kStartButton, kPauseButton, kContinueButton,
                               kEndButton,   kResetButton, kSettingsButton};
constexpr const char* kRunTexts[] = {
    QT_TRANSLATE_NOOP("Varnel", "开始(&S)"),
    QT_TRANSLATE_NOOP("Varnel", "暂停(&P)"),
    QT_TRANSLATE_NOOP("Varnel", "继续(&C)"),
    QT_TRANSLATE_NOOP("Varnel", "结束(&E)"),
    QT_TRANSLATE_NOOP("Varnel", "复位(&R)"),
    QT_TRANSLATE_NOOP("Varnel", "参数设置(&T)...")};

QMenu* AddMenu(QMenuBar& bar, const char* text, const char* name) {
  // QMenuBar::addMenu does not take ownership of a menu, so the bar is made its parent here.
  auto* menu = new QMenu(&bar);
  menu->setObjectName(QString::fromLatin1(name));
  ShowText(*menu->menuAction(), text);
  bar.addMenu(menu);
  return menu;
}

QAction* AddAction(QMenu& menu, const char* text, const char* name) {
  QAction* a = menu.addAction(QString());
  a->setObjectName(QString::fromLatin1(name));
  ShowText(*a, text);
  return a;
}

// Shows `key` beside an entry whose key the window already answers: only
// while its menu is open does the entry take it itself.
void ShowKey(QAction& a, QKeySequence key) {
  a.setShortcut(key);
  a.setShortcutContext(Qt::WidgetShortcut);
}

// An entry of 运行 follows its button's enabled state.
class FollowsButton final : public QObject {
 public:
  // The action owns this filter, so action_ stays valid as long as the filter lives.
  FollowsButton(QAction& action, QPushButton& button)
      : QObject(&action), action_(action) {
    // The filter hears only later changes, so the present state is copied first.
    action.setEnabled(button.isEnabled());
    button.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // Qt sends EnabledChange after the state has changed, so isEnabled() already gives the new
    // value.
    if (e->type() == QEvent::EnabledChange)
      action_.setEnabled(static_cast<QWidget*>(watched)->isEnabled());
    // False lets the button handle the event too, which it needs to redraw itself.
    return false;
  }

 private:
  QAction& action_;
};

}  // namespace

MainMenu MakeMainMenu(QWidget& window) {
  MainMenu m;
  m.bar = new QMenuBar(&window);
  m.bar->setObjectName(QStringLiteral("mainMenuBar"));
  m.bar->setNativeMenuBar(false);  // above the client area, in the window

  QMenu* run =
      AddMenu(*m.bar, QT_TRANSLATE_NOOP("Varnel", "运行(&R)"), "runMenu");
  for (std::size_t i = 0; i < m.run.size(); ++i) {
    // Entries 0 to 4 come first, then the line, then the settings entry at index 5.
    if (i == 5) run->addSeparator();
    m.run[i] = AddAction(*run, kRunTexts[i], "run");
  }

  QMenu* view =
      AddMenu(*m.bar, QT_TRANSLATE_NOOP("Varnel", "查看(&V)"), "viewMenu");
  m.inspector = AddAction(*view, res::kInspectorText, "inspectorEntry");
  ShowKey(*m.inspector, QKeySequence(Qt::CTRL | Qt::Key_I));
  view->addSeparator();
  QMenu* scale = AddDisplayScaleMenu(*view);
  scale->setObjectName(QStringLiteral("viewScaleMenu"));
  ShowText(*scale->menuAction(), kScaleMenuText);
  AddLanguageCommands(*view)->setObjectName(QStringLiteral("viewLanguageMenu"));

  QMenu* sim = AddMenu(*m.bar, QT_TRANSLATE_NOOP("Varnel", "模拟(&M)"),
                       "simulationMenu");
  // An action group is exclusive by default: checking one mode unchecks the other.
  auto* modes = new QActionGroup(sim);
  m.realThreads =
      AddAction(*sim, QT_TRANSLATE_NOOP("Varnel", "真实线程"), "realThreads");
  m.simulatedClock = AddAction(*sim, QT_TRANSLATE_NOOP("Varnel", "模拟时钟"),
                               "simulatedClock");
  for (QAction* a : {m.realThreads, m.simulatedClock}) {
    a->setCheckable(true);
    modes->addAction(a);
  }
  m.realThreads->setChecked(true);
  sim->addSeparator();
  m.step = AddAction(*sim, QT_TRANSLATE_NOOP("Varnel", "单步"), "step");
  ShowKey(*m.step, QKeySequence(Qt::Key_F10));
  m.nextChange = AddAction(*sim, QT_TRANSLATE_NOOP("Varnel", "下一个状态变化"),
                           "nextChange");
  ShowKey(*m.nextChange, QKeySequence(Qt::SHIFT | Qt::Key_F10));
  m.fastForward =
      AddAction(*sim, QT_TRANSLATE_NOOP("Varnel", "快进到…"), "fastForward");
  m.replay = AddAction(*sim, QT_TRANSLATE_NOOP("Varnel", "重放到…"), "replay");
  sim->addSeparator();
  m.save = AddAction(*sim, QT_TRANSLATE_NOOP("Varnel", "保存运行…"), "saveRun");
  m.load = AddAction(*sim, QT_TRANSLATE_NOOP("Varnel", "载入运行…"), "loadRun");

  QMenu* help =
      AddMenu(*m.bar, QT_TRANSLATE_NOOP("Varnel", "帮助(&H)"), "helpMenu");
  m.help = AddAction(*help, QT_TRANSLATE_NOOP("Varnel", "使用说明"), "help");
  // Keeps the default window context, unlike the ShowKey entries, so F1 works while the menu is
  // closed.
  m.help->setShortcut(QKeySequence(Qt::Key_F1));
  help->addSeparator();
  m.about = AddAction(*help, res::kAboutBoxText, "about");
  return m;
}

// Call once per menu: a second call would connect each entry again, and one choice would click its
// button twice.
void MirrorRunButtons(const MainMenu& menu, const ControlMap& controls) {
  for (std::size_t i = 0; i < menu.run.size(); ++i) {
    auto* button = controls.Get<QPushButton>(kRunButtons[i]);
    // An entry without a button stays enabled but does nothing.
    if (!button) continue;
    QObject::connect(menu.run[i], &QAction::triggered, button,
                     &QPushButton::click);
    new FollowsButton(*menu.run[i], *button);
  }
}

}  // namespace varnel::ui
