/*
 * Keeps the display scale percentage in QSettings and applies it to the DisplayScale singleton.
 */
#include "app/scale_setting.h"

#include <QSettings>

#include "builder/display_scale.h"

namespace varnel::ui {

int StoredScale() {
  bool ok = false;
  const int percent =
      QSettings().value(QLatin1String(kScaleSettingKey)).toInt(&ok);
  // A missing, non-numeric or unlisted value falls back to kNormalScale.
  return ok && IsScaleChoice(percent) ? percent : kNormalScale;
}

void StoreScale(int percent) {
  QSettings().setValue(QLatin1String(kScaleSettingKey), percent);
}

void RestoreDisplayScale() {
  DisplayScale::Instance().SetPercent(StoredScale());
}

}  // namespace varnel::ui
