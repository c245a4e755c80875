#pragma once

// A folder of the test's own for the program's settings, for the length of
// a test: the user's real settings are never read or written. File() opens
// the settings file where the program keeps it, to look at what it stored.

#include <QSettings>
#include <QTemporaryDir>
#include <memory>

#include "settings/settings_file.h"

namespace varnel::testing {

class ScopedSettings {
 public:
  ScopedSettings() { ui::SetSettingsRoot(dir_.path()); }
  ~ScopedSettings() { ui::SetSettingsRoot(QString()); }
  ScopedSettings(const ScopedSettings&) = delete;
  ScopedSettings& operator=(const ScopedSettings&) = delete;

  QString root() const { return dir_.path(); }
  static std::unique_ptr<QSettings> File() {
    return std::make_unique<QSettings>(ui::SettingsFilePath(),
                                       QSettings::IniFormat);
  }

 private:
  QTemporaryDir dir_;
};

}  // namespace varnel::testing
