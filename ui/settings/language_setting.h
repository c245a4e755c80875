#pragma once

// The language kept from one start of the program to the next, in its
// settings file (settings/settings_file.h): "zh_CN" or "en". Chinese when
// nothing, or something unknown, is stored.

#include "text_language.h"

namespace varnel::ui {

inline constexpr char kLanguageSettingKey[] = "language";

Language StoredLanguage();
void StoreLanguage(Language language);

}  // namespace varnel::ui
