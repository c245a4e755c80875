/*
 * Switches the application between Chinese and English by swapping translators, with one static
 * record of the language and the catalogs in place. SetLanguage passes only real changes on to
 * InstallLanguage, which does the swap and updates the record that CurrentLanguage reads.
 */
#include "settings/app_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QString>
#include <QTranslator>

#include "builder/source_text.h"

namespace varnel::ui {

namespace {

// The catalogs this installed on the application; at most one of the two
// at a time.
struct Catalogs {
  Language language = Language::kChinese;
  QTranslator* program = nullptr;  // the English catalog
  QTranslator* qt = nullptr;       // Qt's Chinese catalog
};

Catalogs& Installed() {
  static Catalogs catalogs;
  return catalogs;
}

// Takes the pointer by reference so that the record is cleared too, which makes a second call
// harmless.
void Drop(QTranslator*& t) {
  if (!t) return;
  QCoreApplication::removeTranslator(t);
  delete t;
  t = nullptr;
}

}  // namespace

QTranslator* InstallQtTranslation(QCoreApplication& app, QString* problem) {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  auto* translator = new QTranslator(&app);
  // One translator serves all attempts: a name that fails to load or install moves on to the next,
  // and the object is deleted only when none is left.
  for (const char* catalog : kQtCatalogs) {
    if (translator->load(QString::fromLatin1(catalog), folder) &&
        app.installTranslator(translator))
      return translator;
  }
  delete translator;
  if (problem)
    *problem = QStringLiteral(
                   "Qt's Chinese texts (%1.qm) not found in %2; standard "
                   "buttons and the save dialog stay English. Install the "
                   "package qt6-translations-l10n (scripts/deps.sh).")
                   .arg(QString::fromLatin1(kQtCatalogs[0]), folder);
  return nullptr;
}

Language CurrentLanguage() {
  return Installed().language;
}

bool InstallLanguage(Language language, QString* problem) {
  Catalogs& c = Installed();
  QCoreApplication* app = QCoreApplication::instance();
  if (language == Language::kEnglish) {
    // Loaded before anything is dropped, so a failed load leaves the old catalogs and language in
    // effect.
    auto* english = new QTranslator(app);
    if (!english->load(QString::fromLatin1(kEnglishCatalog))) {
      delete english;
      if (problem)
        *problem = QStringLiteral("the English catalog %1 is missing")
                       .arg(QString::fromLatin1(kEnglishCatalog));
      return false;
    }
    Drop(c.qt);
    Drop(c.program);
    c.program = english;
    c.language = language;
    // Before installing: installing sends the language change.
    SetProgramCatalogInstalled(true);
    QCoreApplication::installTranslator(english);
    return true;
  }
  SetProgramCatalogInstalled(false);
  Drop(c.program);
  Drop(c.qt);
  // Recorded before Qt's catalog is tried: if that is missing, the function returns false although
  // the language is now Chinese.
  c.language = language;
  c.qt = InstallQtTranslation(*app, problem);
  return c.qt != nullptr;
}

bool SetLanguage(Language language) {
  if (language == CurrentLanguage()) return false;
  InstallLanguage(language);
  // Compares the language instead of using InstallLanguage's result, which is also false for a
  // switch to Chinese that merely lacks Qt's catalog.
  return CurrentLanguage() == language;
}

// Call it while the application object still exists: it owns the translators, and the record's
// pointers would dangle after its destruction.
void DropLanguageCatalogs() {
  Catalogs& c = Installed();
  SetProgramCatalogInstalled(false);
  Drop(c.program);
  Drop(c.qt);
  c.language = Language::kChinese;
}

}  // namespace varnel::ui
