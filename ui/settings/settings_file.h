#pragma once

// The file the program keeps its settings in between starts: the language
// and the display scale, nothing of a run. It is Varnel/Varnel.conf in the
// user's configuration folder (organisation and application "Varnel").
// Only a regular file is read or written: anything else at that path (a
// FIFO, a device, a folder) is left alone and the defaults are used, so
// start-up never waits on it.

#include <QString>
#include <memory>

class QSettings;

namespace varnel::ui {

// The folder that holds the settings folders: the user's configuration
// folder (XDG_CONFIG_HOME, or ~/.config), or the one SetSettingsRoot gave.
QString SettingsRoot();
// Keeps the settings under `folder` from now on; an empty folder goes back
// to the user's own. For tests, which must not touch the user's settings.
void SetSettingsRoot(const QString& folder);

// <root>/Varnel/Varnel.conf.
QString SettingsFilePath();
// Where versions of the program before this one kept the same settings:
// <root>/应用程序向导生成的本地应用程序/varnel.conf.
QString EarlierSettingsFilePath();

// The settings, on SettingsFilePath; nullptr when something other than a
// regular file (or a link to one) is there, which is then never opened.
std::unique_ptr<QSettings> OpenSettings();

// Moves the settings file of an earlier version to SettingsFilePath, once
// and silently: only when there is none in the new place yet and the
// earlier one is a regular file. Removes the earlier folder if it is left
// empty. Call at start, before the settings are read.
void MoveEarlierSettings();

}  // namespace varnel::ui
