/*
 * Keeps the chosen language in QSettings as a short text under kLanguageSettingKey. Any stored
 * value other than "en", and a missing one, reads as Chinese, so that is the language before a
 * choice is made.
 */
#include "app/language_setting.h"

#include <QSettings>

namespace varnel::ui {

namespace {

constexpr char kChineseValue[] = "zh_CN";
constexpr char kEnglishValue[] = "en";

}  // namespace

Language StoredLanguage() {
  const QString value =
      QSettings().value(QLatin1String(kLanguageSettingKey)).toString();
  return value == QLatin1String(kEnglishValue) ? Language::kEnglish
                                               : Language::kChinese;
}

void StoreLanguage(Language language) {
  QSettings().setValue(
      QLatin1String(kLanguageSettingKey),
      QLatin1String(language == Language::kEnglish ? kEnglishValue
                                                   : kChineseValue));
}

}  // namespace varnel::ui
