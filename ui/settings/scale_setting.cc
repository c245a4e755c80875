/*
 * Reads and writes the display scale through a settings object opened anew on each call, and hands
 * the stored value to DisplayScale at start.
 */
#include "settings/scale_setting.h"

#include <QSettings>

#include "builder/display_scale.h"
#include "settings/settings_file.h"

namespace varnel::ui {

int StoredScale() {
  const std::unique_ptr<QSettings> settings = OpenSettings();
  if (!settings) return kNormalScale;
  bool ok = false;
  const int percent =
      settings->value(QLatin1String(kScaleSettingKey)).toInt(&ok);
  // toInt leaves ok false for a missing or non-numeric value.
  return ok && IsScaleChoice(percent) ? percent : kNormalScale;
}

void StoreScale(int percent) {
  const std::unique_ptr<QSettings> settings = OpenSettings();
  if (settings) settings->setValue(QLatin1String(kScaleSettingKey), percent);
}

void RestoreDisplayScale() {
  DisplayScale::Instance().SetPercent(StoredScale());
}

}  // namespace varnel::ui
