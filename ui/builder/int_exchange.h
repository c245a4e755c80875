#pragma once

// The integer exchange between a dialog's edits and its members, as the
// platform's data exchange does it for an int.
//
// Reading takes at most the edit's first 63 characters and parses them as
// C's "%d" does: leading blanks and one sign are accepted and whatever
// follows the digits is ignored, so " 7" and "7abc" both read as 7. Text
// that yields no number (the empty text included), or a number beyond the
// 32-bit range, fails. Writing puts the plain decimal number.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

class QLineEdit;
class QWidget;

namespace varnel::ui {

// The longest prefix of an edit's text that is read.
inline constexpr qsizetype kIntReadChars = 63;

// The prompt shown when an edit holds no integer, captioned with the
// program's name (not the executable's, "varnel").
inline constexpr const char* kNotAnIntegerText =
    QT_TRANSLATE_NOOP("Varnel", "请输入一个整数。");
inline constexpr const char* kNotAnIntegerCaption = "Varnel";

std::optional<std::int32_t> ReadInt(const QString& text);
QString WriteInt(std::int32_t value);

// Reads `edits` into `members` in order. At the first edit that holds no
// integer it shows the prompt (owned by `owner`), puts the focus into that
// edit with its whole text selected and returns false: that member and the
// later ones keep their values. `beforePrompt`, if given, runs right before
// the prompt opens.
bool ReadInts(QWidget* owner, std::span<QLineEdit* const> edits,
              std::span<std::int32_t> members,
              const std::function<void()>& beforePrompt = {});

// Puts every member into its edit.
void WriteInts(std::span<QLineEdit* const> edits,
               std::span<const std::int32_t> members);

}  // namespace varnel::ui
