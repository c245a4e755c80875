#include "builder/int_exchange.h"

#include <QByteArray>
#include <QLineEdit>
#include <QMessageBox>
#include <charconv>
#include <limits>

#include "builder/source_text.h"

namespace varnel::ui {

namespace {

// The blanks "%d" skips: C's isspace in the "C" locale. Spelled out so the
// process locale, which Qt sets from the environment, plays no part.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

std::optional<std::int32_t> ReadInt(const QString& text) {
  const QByteArray bytes = text.left(kIntReadChars).toUtf8();
  const char* p = bytes.constData();
  const char* const end = p + bytes.size();
  while (p != end && IsBlank(*p)) ++p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  // from_chars would take a second sign; "%d" takes digits only here.
  if (p == end || !IsDigit(*p)) return std::nullopt;
  std::int64_t magnitude = 0;
  const auto [stop, ec] = std::from_chars(p, end, magnitude);
  if (ec != std::errc()) return std::nullopt;  // past even 64 bits
  const std::int64_t value = negative ? -magnitude : magnitude;
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

QString WriteInt(std::int32_t value) {
  return QString::number(value);
}

bool ReadInts(QWidget* owner, std::span<QLineEdit* const> edits,
              std::span<std::int32_t> members,
              const std::function<void()>& beforePrompt) {
  for (std::size_t i = 0; i < edits.size() && i < members.size(); ++i) {
    const std::optional<std::int32_t> value = ReadInt(edits[i]->text());
    if (value) {
      members[i] = *value;
      continue;
    }
    if (beforePrompt) beforePrompt();
    // The platform's own prompt: captioned with the program's name and
    // carrying the exclamation icon, unlike the program's "提示" boxes.
    QMessageBox::warning(owner, QString::fromUtf8(kNotAnIntegerCaption),
                         Translated(kNotAnIntegerText));
    edits[i]->setFocus(Qt::OtherFocusReason);
    edits[i]->selectAll();
    return false;
  }
  return true;
}

void WriteInts(std::span<QLineEdit* const> edits,
               std::span<const std::int32_t> members) {
  for (std::size_t i = 0; i < edits.size() && i < members.size(); ++i)
    edits[i]->setText(WriteInt(members[i]));
}

}  // namespace varnel::ui
