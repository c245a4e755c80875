#include "port/os/gbk_converter.h"

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>

namespace varnel::port::os {

namespace {

// Code page 936 read once from the system into two tables, so a line of
// megabytes converts without a system call per character, and both
// directions agree with each other and with iconv's GBK: Windows maps the
// user-defined areas to private-use characters, which GBK leaves undefined,
// so those are no characters here either.
struct CodePage936 {
  std::array<std::uint16_t, 0x10000>
      toUnicode{};  // GBK pair -> UTF-16, 0: none
  std::array<std::uint16_t, 0x10000> fromUnicode{};  // UTF-16 -> GBK, 0: none
  std::uint16_t euro = 0;                            // the one-byte 0x80
};

bool IsLead(unsigned char c) {
  return c >= 0x81 && c <= 0xFE;
}
bool IsTrail(unsigned char c) {
  return c >= 0x40 && c <= 0xFE && c != 0x7F;
}
bool IsPrivateUse(std::uint16_t u) {
  return u >= 0xE000 && u <= 0xF8FF;
}

std::uint16_t SystemDecode(const char* bytes, int n) {
  wchar_t w[2] = {};
  if (MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, bytes, n, w, 2) != 1)
    return 0;
  const auto u = static_cast<std::uint16_t>(w[0]);
  return u == 0xFFFD || IsPrivateUse(u) ? 0 : u;
}

std::unique_ptr<CodePage936> ReadCodePage() {
  if (!IsValidCodePage(936)) return nullptr;
  auto cp = std::make_unique<CodePage936>();
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      if (trail == 0x7F) continue;
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      const std::uint16_t u = SystemDecode(pair, 2);
      if (u == 0) continue;
      const auto code = static_cast<std::uint16_t>(lead << 8 | trail);
      cp->toUnicode[code] = u;
      if (cp->fromUnicode[u] == 0) cp->fromUnicode[u] = code;
    }
  }
  const char euro = static_cast<char>(0x80);
  cp->euro = SystemDecode(&euro, 1);
  return cp;
}

const CodePage936* Tables() {
  static const std::unique_ptr<CodePage936> tables = ReadCodePage();
  return tables.get();
}

void AppendUtf8(std::uint32_t u, std::string& out) {
  if (u < 0x80) {
    out.push_back(static_cast<char>(u));
  } else if (u < 0x800) {
    out.push_back(static_cast<char>(0xC0 | u >> 6));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | u >> 12));
    out.push_back(static_cast<char>(0x80 | (u >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (u & 0x3F)));
  }
}

// The code point at the front of `in` and its length in bytes; length 0
// for anything but a well-formed character of the Basic Multilingual
// Plane (GBK has nothing beyond it).
std::pair<std::uint32_t, std::size_t> NextUtf8(std::string_view in) {
  const auto c = static_cast<unsigned char>(in[0]);
  if (c < 0x80) return {c, 1};
  std::size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 0;
  if (len == 0 || in.size() < len) return {0, 0};
  std::uint32_t u = c & (len == 2 ? 0x1F : 0x0F);
  for (std::size_t k = 1; k < len; ++k) {
    const auto cc = static_cast<unsigned char>(in[k]);
    if ((cc & 0xC0) != 0x80) return {0, 0};
    u = u << 6 | (cc & 0x3F);
  }
  if ((len == 2 && u < 0x80) || (len == 3 && u < 0x800) ||
      (u >= 0xD800 && u <= 0xDFFF))
    return {0, 0};
  return {u, len};
}

}  // namespace

GbkConverter::GbkConverter(Direction direction) : direction_(direction) {
  available_ = Tables() != nullptr;
}

GbkConverter::~GbkConverter() = default;

bool GbkConverter::Convert(std::string_view& in, std::string& out) {
  const CodePage936& cp = *Tables();
  while (!in.empty()) {
    if (direction_ == Direction::kToUtf8) {
      const auto c = static_cast<unsigned char>(in[0]);
      if (c < 0x80) {
        out.push_back(static_cast<char>(c));
        in.remove_prefix(1);
        continue;
      }
      if (c == 0x80 && cp.euro != 0) {
        AppendUtf8(cp.euro, out);
        in.remove_prefix(1);
        continue;
      }
      if (!IsLead(c) || in.size() < 2) return false;
      const auto t = static_cast<unsigned char>(in[1]);
      const std::uint16_t u = IsTrail(t) ? cp.toUnicode[c << 8 | t] : 0;
      if (u == 0) return false;
      AppendUtf8(u, out);
      in.remove_prefix(2);
    } else {
      const auto [u, len] = NextUtf8(in);
      if (len == 0) return false;
      if (u < 0x80) {
        out.push_back(static_cast<char>(u));
      } else if (u == cp.euro) {
        out.push_back(static_cast<char>(0x80));
      } else if (const std::uint16_t code = cp.fromUnicode[u]; code != 0) {
        out.push_back(static_cast<char>(code >> 8));
        out.push_back(static_cast<char>(code & 0xFF));
      } else {
        return false;
      }
      in.remove_prefix(len);
    }
  }
  return true;
}

}  // namespace varnel::port::os
