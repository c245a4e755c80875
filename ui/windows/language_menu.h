#pragma once

// The language commands of the main window: the submenu "语言 / Language"
// of its system menu with the entries "中文" and "English", each written in
// its own language so that either reader finds it, the one in effect
// checked. A choice takes effect at once in every open window and is kept
// for the next start.

#include "text_language.h"

class QMenu;

namespace varnel::ui {

inline constexpr char kLanguageMenuText[] = "语言 / Language";
inline constexpr char kChineseItemText[] = "中文";
inline constexpr char kEnglishItemText[] = "English";

// Appends the submenu to `systemMenu`; returns it.
QMenu* AddLanguageCommands(QMenu& systemMenu);

// The user's choice of language: takes effect and is stored.
void ChooseLanguage(Language language);

}  // namespace varnel::ui
