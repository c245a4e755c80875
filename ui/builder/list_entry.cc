#include "builder/list_entry.h"

#include <QByteArray>
#include <QListWidgetItem>
#include <QString>
#include <QVariant>
#include <algorithm>

namespace varnel::ui {

namespace {

// The entry's whole text when what it shows is shortened (absent
// otherwise: the shown text is then the whole text).
constexpr int kWholeTextRole = Qt::UserRole + 1;

// Characters up to four bytes long: the first kListShownChars characters
// lie in this many bytes; one byte more tells whether any follow.
constexpr std::size_t kShownBytesAtMost = 4 * kListShownChars;

// Sets `shown` to the first kListShownChars characters of `text` and "…";
// false, leaving `shown` alone, when the text has no more characters than
// that. Decodes only the bytes it shows.
bool Shorten(const std::string& text, QString& shown) {
  if (text.size() <= kListShownChars)
    return false;  // one byte per char at least
  const std::size_t head = std::min(text.size(), kShownBytesAtMost + 1);
  const QString start =
      QString::fromUtf8(text.data(), static_cast<qsizetype>(head));
  // Count characters, not UTF-16 units: a surrogate pair is one.
  qsizetype units = 0;
  int chars = 0;
  while (units < start.size() && chars < kListShownChars) {
    units +=
        start.at(units).isHighSurrogate() && units + 1 < start.size() ? 2 : 1;
    ++chars;
  }
  if (units >= start.size() && head == text.size()) return false;
  shown = start.left(units) + QChar(0x2026);
  return true;
}

}  // namespace

QListWidgetItem* NewListEntry(const std::string& text) {
  auto* entry = new QListWidgetItem;
  QString shown;
  if (Shorten(text, shown)) {
    entry->setText(shown);
    entry->setData(kWholeTextRole, QByteArray::fromStdString(text));
  } else {
    entry->setText(QString::fromStdString(text));
  }
  return entry;
}

std::string ListEntryText(const QListWidgetItem& entry) {
  const QVariant whole = entry.data(kWholeTextRole);
  if (whole.isValid()) return whole.toByteArray().toStdString();
  return entry.text().toStdString();
}

}  // namespace varnel::ui
