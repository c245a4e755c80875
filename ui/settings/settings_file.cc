#include "settings/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include "strings.h"

namespace varnel::ui {

namespace {

// The organisation the settings were kept under before they moved, and the
// application name the program had there (its executable's).
constexpr char kEarlierOrganisation[] = "应用程序向导生成的本地应用程序";
constexpr char kEarlierApplication[] = "varnel";

QString& RootOverride() {
  static QString folder;
  return folder;
}

// A file that may be opened: none at all (it will be created), or a regular
// file. A FIFO would block the open until a writer comes, a device could
// hand out anything.
bool MayOpen(const QString& path) {
  const QFileInfo info(path);
  return !info.exists() || info.isFile();
}

}  // namespace

QString SettingsRoot() {
  if (!RootOverride().isEmpty()) return RootOverride();
  return QStandardPaths::writableLocation(
      QStandardPaths::GenericConfigLocation);
}

void SetSettingsRoot(const QString& folder) {
  RootOverride() = folder;
}

QString SettingsFilePath() {
  const QString name = QString::fromUtf8(res::kAppName);
  return SettingsRoot() + QLatin1Char('/') + name + QLatin1Char('/') + name +
         QLatin1String(".conf");
}

QString EarlierSettingsFilePath() {
  return SettingsRoot() + QLatin1Char('/') +
         QString::fromUtf8(kEarlierOrganisation) + QLatin1Char('/') +
         QLatin1String(kEarlierApplication) + QLatin1String(".conf");
}

std::unique_ptr<QSettings> OpenSettings() {
  const QString path = SettingsFilePath();
  if (!MayOpen(path)) return nullptr;
  return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

void MoveEarlierSettings() {
  const QString earlier = EarlierSettingsFilePath();
  const QString now = SettingsFilePath();
  const QFileInfo earlierInfo(earlier);
  if (!earlierInfo.isFile() || QFileInfo::exists(now)) return;
  // A dangling link counts as nothing there: exists() follows links.
  if (QFileInfo(now).isSymLink()) return;
  if (!QDir().mkpath(QFileInfo(now).absolutePath())) return;
  if (!QFile::rename(earlier, now)) {
    if (!QFile::copy(earlier, now)) return;
    QFile::remove(earlier);
  }
  QDir().rmdir(earlierInfo.absolutePath());  // only if empty
}

}  // namespace varnel::ui
