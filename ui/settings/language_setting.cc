/*
 * Keeps the chosen language as a short text value in the program's settings, opened anew for each
 * call. Without settings, reading gives Chinese and storing does nothing.
 */
#include "settings/language_setting.h"

#include <QSettings>

#include "settings/settings_file.h"

namespace varnel::ui {

namespace {

constexpr char kChineseValue[] = "zh_CN";
constexpr char kEnglishValue[] = "en";

}  // namespace

Language StoredLanguage() {
  const std::unique_ptr<QSettings> settings = OpenSettings();
  if (!settings) return Language::kChinese;
  const QString value =
      settings->value(QLatin1String(kLanguageSettingKey)).toString();
  // Only an exact "en" selects English; a missing key or another spelling such as "EN" falls back
  // to Chinese.
  return value == QLatin1String(kEnglishValue) ? Language::kEnglish
                                               : Language::kChinese;
}

void StoreLanguage(Language language) {
  const std::unique_ptr<QSettings> settings = OpenSettings();
  if (!settings) return;
  settings->setValue(
      QLatin1String(kLanguageSettingKey),
      QLatin1String(language == Language::kEnglish ? kEnglishValue
                                                   : kChineseValue));
}

}  // namespace varnel::ui
