#pragma once

// The language the windows are shown in, switched while the program runs.
// Chinese is the texts' own language: it needs no catalog of the program's,
// only Qt's Chinese one for Qt's texts (standard buttons, file dialog).
// English loads the program's English catalog, embedded as a resource, and
// leaves Qt's texts in their own English. Installing or removing a catalog
// sends every window a LanguageChange, on which it reads its texts again.

#include "text_language.h"

class QCoreApplication;
class QString;
class QTranslator;

namespace varnel::ui {

// Qt's Chinese catalogs in Qt's translations folder, the first found is
// used: qt_zh_CN gathers every module's, qtbase_zh_CN the widgets' own.
inline constexpr const char* kQtCatalogs[] = {"qt_zh_CN", "qtbase_zh_CN"};

// Puts Qt's own texts (standard buttons, the file dialog and its
// questions) into Chinese whatever the system locale, as the program's
// own are: loads the first of kQtCatalogs found and installs it on `app`,
// which owns it. Returns the translator, or nullptr with the reason in
// `problem` when no catalog is there (package qt6-translations-l10n).
QTranslator* InstallQtTranslation(QCoreApplication& app,
                                  QString* problem = nullptr);

// The program's English catalog, compiled from
// resources/translations/varnel_en.ts at build time.
inline constexpr char kEnglishCatalog[] = ":/i18n/varnel_en.qm";

Language CurrentLanguage();

// Puts `language` into effect; false if it was in effect already or the
// English catalog could not be loaded (the language then stays as it was).
bool SetLanguage(Language language);

// Puts `language` into effect even if it is in effect: at start. False,
// with the reason in `problem`, when a catalog is missing; Chinese without
// Qt's catalog still counts as Chinese (Qt's texts stay English).
bool InstallLanguage(Language language, QString* problem = nullptr);

// Removes every catalog this installed: the state of a fresh application
// object, whose language reads Chinese. For tests that leave no trace.
void DropLanguageCatalogs();

}  // namespace varnel::ui
