#pragma once

// The program's texts are written in Chinese and shown translated into the
// language in effect (app/app_language.h). A control keeps the Chinese text
// it was given as a dynamic property, so when the language changes one
// call shows every control's text anew: RetranslateTexts.
//
// All such texts share one translation context, kTextContext; a text the
// catalog lacks is shown as written. A text that ends in a number the
// engine wrote ("总线程个数：12") is translated by its words: the words
// before the number are looked up and the number kept.

#include <QString>

class QObject;

namespace varnel::ui {

inline constexpr char kTextContext[] = "Varnel";

// Whether the program's own catalog (a language other than Chinese) is
// installed. While it is not, every text shows as written and Translated
// looks nothing up: the workers' label writes stay as cheap as before.
void SetProgramCatalogInstalled(bool installed);

// `source` (UTF-8 or QString) in the language in effect.
QString Translated(const char* source);
QString Translated(const QString& source);

// A static text as the platform shows it with prefix processing: "&&" is
// one "&", a single "&" only marks the next character.
QString StripMnemonics(const QString& text);

enum class Mnemonics { kKeep, kStrip };

// Shows `source`, translated, as the text of `o`: a label's or button's
// text, a group box's or menu's title, an action's text. Kept, so that
// RetranslateTexts shows it again in another language.
void ShowText(QObject& o, const QString& source,
              Mnemonics mnemonics = Mnemonics::kKeep);
void ShowText(QObject& o, const char* source,
              Mnemonics mnemonics = Mnemonics::kKeep);
// The same for a window's caption and for a control's accessible name.
void ShowWindowTitle(QObject& window, const QString& source);
void ShowAccessibleName(QObject& control, const QString& source);

// Shows every kept text of `root` and of all its descendants in the
// language now in effect. A text that something else has replaced since
// (a value written into a label) is left alone.
void RetranslateTexts(QObject& root);

}  // namespace varnel::ui
