/*
 * Shows texts in the language in effect and can show them again in another, because the
 * untranslated source stays on the object. ShowText, ShowWindowTitle and ShowAccessibleName store
 * their source as a dynamic property and show its translation. RetranslateTexts walks the object
 * tree and translates from those properties, not from what is on screen. Lookups go through
 * Translated, which obeys the flag of SetProgramCatalogInstalled, so that flag must be set before
 * the texts are retranslated.
 */
#include "builder/source_text.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRegularExpression>
#include <QVariant>
#include <QWidget>
#include <utility>

namespace varnel::ui {

namespace {

// Touched on the window thread only, as every widget is.
bool programCatalogInstalled = false;

// What a control was given to show and what it showed then, kept in one
// property: a worker's view call writes a label with every change, and
// each property looked up by name walks the names of every property of
// the control's classes first.
constexpr char kKeptText[] = "varnelKeptText";
struct KeptText {
  QString source;
  bool strip = false;
  QString shown;  // read back: a label may keep another text
};
constexpr char kSourceTitle[] = "varnelSourceTitle";
constexpr char kSourceName[] = "varnelSourceAccessibleName";

QString Lookup(const QString& source) {
  const QByteArray utf8 = source.toUtf8();
  return QCoreApplication::translate(kTextContext, utf8.constData());
}

// The text `o` shows, and showing one, by the kind of object.
QString TextOf(const QObject& o) {
  if (auto* box = qobject_cast<const QGroupBox*>(&o)) return box->title();
  if (auto* label = qobject_cast<const QLabel*>(&o)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(&o))
    return button->text();
  if (auto* menu = qobject_cast<const QMenu*>(&o)) return menu->title();
  if (auto* action = qobject_cast<const QAction*>(&o)) return action->text();
  return QString();
}

void SetTextOf(QObject& o, const QString& text) {
  if (auto* box = qobject_cast<QGroupBox*>(&o))
    box->setTitle(text);
  else if (auto* label = qobject_cast<QLabel*>(&o))
    label->setText(text);
  else if (auto* button = qobject_cast<QAbstractButton*>(&o))
    button->setText(text);
  else if (auto* menu = qobject_cast<QMenu*>(&o))
    menu->setTitle(text);
  else if (auto* action = qobject_cast<QAction*>(&o))
    action->setText(text);
}

// Strips after translating, since a translation can carry an "&" of its own. The text is read back
// before the property is stored, so that Retranslate can later compare like with like.
void Show(QObject& o, KeptText kept) {
  QString text = Translated(kept.source);
  if (kept.strip) text = StripMnemonics(text);
  SetTextOf(o, text);
  kept.shown = TextOf(o);
  o.setProperty(kKeptText, QVariant::fromValue(std::move(kept)));
}

void Retranslate(QObject& o) {
  const QVariant kept = o.property(kKeptText);
  if (kept.isValid()) {
    const auto text = kept.value<KeptText>();
    // Compared with the text shown, not the source: a label still showing its translation counts
    // as untouched, while one since set to "37" differs and is left alone.
    if (TextOf(o) == text.shown) Show(o, text);
  }
  if (auto* w = qobject_cast<QWidget*>(&o)) {
    // Captions and accessible names keep no record of what was shown, so they are set again
    // whatever they hold now.
    const QVariant title = o.property(kSourceTitle);
    if (title.isValid()) w->setWindowTitle(Translated(title.toString()));
    const QVariant name = o.property(kSourceName);
    if (name.isValid()) w->setAccessibleName(Translated(name.toString()));
  }
}

}  // namespace

QString Translated(const char* source) {
  return Translated(QString::fromUtf8(source));
}

void SetProgramCatalogInstalled(bool installed) {
  programCatalogInstalled = installed;
}

QString Translated(const QString& source) {
  if (!programCatalogInstalled || source.isEmpty()) return source;
  const QString whole = Lookup(source);
  // The lookup returns its argument when the catalog has no entry, so an equal result counts as
  // not found.
  if (whole != source) return whole;
  // "总线程个数：12": the words before the number.
  static const QRegularExpression kNumbered(QStringLiteral("^(.*\\D)(\\d+)$"));
  // The first group must end in a non-digit, so the second takes the whole last run of digits:
  // "A1：12" splits into "A1：" and "12". Digits alone do not match and come back unchanged.
  const QRegularExpressionMatch m = kNumbered.match(source);
  if (!m.hasMatch()) return source;
  const QString words = m.captured(1);
  const QString translated = Lookup(words);
  return translated == words ? source : translated + m.captured(2);
}

QString StripMnemonics(const QString& text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A pair adds one "&" and skips both characters; a lone "&" adds nothing, even at the end:
    // "&Save && E&xit" becomes "Save & Exit".
    if (text[i] == QLatin1Char('&')) {
      if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
        out += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    out += text[i];
  }
  return out;
}

void ShowText(QObject& o, const QString& source, Mnemonics mnemonics) {
  Show(o, {source, mnemonics == Mnemonics::kStrip, QString()});
}

void ShowText(QObject& o, const char* source, Mnemonics mnemonics) {
  ShowText(o, QString::fromUtf8(source), mnemonics);
}

void ShowWindowTitle(QObject& window, const QString& source) {
  window.setProperty(kSourceTitle, source);
  if (auto* w = qobject_cast<QWidget*>(&window))
    w->setWindowTitle(Translated(source));
}

void ShowAccessibleName(QObject& control, const QString& source) {
  control.setProperty(kSourceName, source);
  if (auto* w = qobject_cast<QWidget*>(&control))
    w->setAccessibleName(Translated(source));
}

void RetranslateTexts(QObject& root) {
  Retranslate(root);
  // findChildren reaches every level below root but not root itself, hence the separate call.
  for (QObject* o : root.findChildren<QObject*>()) Retranslate(*o);
}

}  // namespace varnel::ui
