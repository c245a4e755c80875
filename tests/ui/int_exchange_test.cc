// Reading an integer from an edit as C's "%d" does.

#include "builder/int_exchange.h"

#include <gtest/gtest.h>

#include <limits>

namespace varnel::ui {
namespace {

TEST(IntExchangeTest, ReadsLikePercentD) {
  // The two blank runs straddle the reading limit: 62 blanks leave room for one character, so "12"
  // after them reads as 1, while 63 leave none and the 7 is never reached.
  const QString blanks62(62, QLatin1Char(' '));
  const QString blanks63(63, QLatin1Char(' '));
  struct Case {
    QString text;
    std::optional<std::int32_t> value;
  };
  // Leading whitespace is skipped, one sign may touch the digits, and reading stops at the first
  // non-digit. A value outside 32 bits gives no value instead of a clamped one: 2147483647 reads,
  // 2147483648 does not.
  const Case cases[] = {
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"abc", std::nullopt},
      {" 7", 7},
      {"\t\r\n 7", 7},
      {"7abc", 7},
      {"-1", -1},
      {"50", 50},
      {"+3", 3},
      {"007", 7},
      {"+-3", std::nullopt},
      {"- 5", std::nullopt},
      {"x7", std::nullopt},
      {"2147483647", std::numeric_limits<std::int32_t>::max()},
      {"-2147483648", std::numeric_limits<std::int32_t>::min()},
      {"2147483648", std::nullopt},
      {"99999999999", std::nullopt},
      {"-99999999999", std::nullopt},
      {QString(70, QLatin1Char('9')), std::nullopt},
      // Only the first 63 characters are read.
      {blanks62 + "12", 1},
      {blanks63 + "7", std::nullopt},
      // A full-width digit is no digit.
      {QStringLiteral("７"), std::nullopt},
  };
  for (const Case& c : cases) {
    // The quotes make blank and empty texts visible in a failure message.
    SCOPED_TRACE("\"" + c.text.toStdString() + "\"");
    EXPECT_EQ(ReadInt(c.text), c.value);
  }
}

TEST(IntExchangeTest, WritesPlainDecimal) {
  EXPECT_EQ(WriteInt(0), QStringLiteral("0"));
  EXPECT_EQ(WriteInt(20), QStringLiteral("20"));
  EXPECT_EQ(WriteInt(-7), QStringLiteral("-7"));
}

}  // namespace
}  // namespace varnel::ui
