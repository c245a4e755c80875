/*
 * Adds the language submenu and keeps its check mark in step with the language in effect. A click
 * goes through ChooseLanguage, while the check mark is set from CurrentLanguage() by an event
 * filter on the submenu, so it also follows changes made elsewhere.
 */
#include "windows/language_menu.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QMenu>

#include "settings/app_language.h"
#include "settings/language_setting.h"

namespace varnel::ui {

namespace {

// Keeps the check on the language in effect however it changed.
class CheckFollowsLanguage final : public QObject {
 public:
  // The menu is the parent and deletes this object with itself.
  CheckFollowsLanguage(QMenu& menu, QAction& chinese, QAction& english)
      : QObject(&menu), chinese_(chinese), english_(english) {
    Update();
    menu.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    // The exclusive group checks a clicked entry at once, even if the switch did not take effect;
    // refreshing on Show corrects that the next time the menu opens.
    if (e->type() == QEvent::LanguageChange || e->type() == QEvent::Show)
      Update();
    return false;
  }

 private:
  void Update() {
    // setChecked() emits toggled but not triggered, so this never runs ChooseLanguage again.
    chinese_.setChecked(CurrentLanguage() == Language::kChinese);
    english_.setChecked(CurrentLanguage() == Language::kEnglish);
  }

  QAction& chinese_;
  QAction& english_;
};

}  // namespace

void ChooseLanguage(Language language) {
  SetLanguage(language);
  // A language that did not take effect is not stored, so the stored choice stays as it was.
  if (CurrentLanguage() == language) StoreLanguage(language);
}

QMenu* AddLanguageCommands(QMenu& systemMenu) {
  QMenu* menu = systemMenu.addMenu(QString::fromUtf8(kLanguageMenuText));
  menu->setObjectName(QStringLiteral("languageMenu"));
  auto* group = new QActionGroup(menu);
  group->setExclusive(true);
  auto add = [&](const char* text, Language language) {
    // No command data: the system menu's handler ignores these entries.
    QAction* choice = menu->addAction(QString::fromUtf8(text));
    choice->setCheckable(true);
    group->addAction(choice);
    QObject::connect(choice, &QAction::triggered, menu,
                     [language] { ChooseLanguage(language); });
    return choice;
  };
  QAction* chinese = add(kChineseItemText, Language::kChinese);
  QAction* english = add(kEnglishItemText, Language::kEnglish);
  new CheckFollowsLanguage(*menu, *chinese, *english);
  return menu;
}

}  // namespace varnel::ui
