#pragma once

// A language for the length of a test: put into effect on construction,
// and on destruction every catalog removed, as in a fresh application
// object (Chinese, without Qt's catalog), so the tests after it see the
// texts they expect. Deliver hands the windows the LanguageChange events
// a change of catalog posts, so a test reads the new texts at once.

#include <QCoreApplication>
#include <QEvent>

#include "settings/app_language.h"

namespace varnel::testing {

class ScopedLanguage {
 public:
  explicit ScopedLanguage(Language language) { Set(language); }
  ~ScopedLanguage() {
    ui::DropLanguageCatalogs();
    Deliver();
  }
  ScopedLanguage(const ScopedLanguage&) = delete;
  ScopedLanguage& operator=(const ScopedLanguage&) = delete;

  static void Set(Language language) {
    ui::SetLanguage(language);
    Deliver();
  }
  static void Deliver() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
  }
};

}  // namespace varnel::testing
