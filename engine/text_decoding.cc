#include "text_decoding.h"

#include <atomic>
#include <cstdint>

#include "port/os/gbk_converter.h"

namespace varnel {

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

std::atomic<bool> converterMissing{false};

// The system's converter, or one that is not available while a test plays
// a system without GBK.
class Converter {
 public:
  explicit Converter(port::os::GbkConverter::Direction direction)
      : system_(direction) {}
  bool available() const {
    return !converterMissing.load() && system_.available();
  }
  bool Convert(std::string_view& in, std::string& out) {
    return system_.Convert(in, out);
  }

 private:
  port::os::GbkConverter system_;
};

bool IsGbkLead(unsigned char c) {
  return c >= 0x81 && c <= 0xFE;
}
bool IsGbkTrail(unsigned char c) {
  return c >= 0x40 && c <= 0xFE && c != 0x7F;
}

// A line read as GBK without a converter. GBK is ASCII plus two-byte
// characters (first byte 0x81..0xFE, second 0x40..0x7E or 0x80..0xFE), so
// the characters can still be told apart: ASCII stays, each two-byte
// character becomes one U+FFFD (the item keeps its length in characters,
// and a second byte in the ASCII range is not shown as a letter it is not),
// and any other byte (0x80, 0xFF, a first byte without a valid second one)
// becomes a U+FFFD of its own.
std::string ReplaceGbkCharacters(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      continue;
    }
    if (IsGbkLead(c) && i + 1 < bytes.size() &&
        IsGbkTrail(static_cast<unsigned char>(bytes[i + 1])))
      ++i;
    out.append(kReplacement);
  }
  return out;
}

}  // namespace

bool IsValidUtf8(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::size_t len;
    std::uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + len > n) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) ||
        (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += len;
  }
  return true;
}

std::string DecodeLine(std::string_view bytes) {
  if (IsValidUtf8(bytes)) return std::string(bytes);
  Converter gbk(port::os::GbkConverter::Direction::kToUtf8);
  if (!gbk.available()) return ReplaceGbkCharacters(bytes);
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  while (!gbk.Convert(bytes, out)) {
    out.append(kReplacement);  // for the byte GBK cannot read
    bytes.remove_prefix(1);
  }
  return out;
}

std::string EncodeGbk(std::string_view utf8) {
  Converter gbk(port::os::GbkConverter::Direction::kFromUtf8);
  if (!gbk.available()) throw EncodingError("no converter from UTF-8 to GBK");
  std::string out;
  if (!gbk.Convert(utf8, out))
    throw EncodingError("text has no form in code page 936");
  return out;
}

bool SetGbkConverterMissingForTesting(bool missing) {
  return converterMissing.exchange(missing);
}

}  // namespace varnel
