/*
 * Converts UTF-8 to UTF-16 in two calls, the first to count the units and the second to fill a
 * string of that size.
 */
#include "port/os/windows/wide_text.h"

#include <windows.h>

#include <climits>

namespace varnel::port::os {

std::wstring WideFromUtf8(std::string_view utf8) {
  // MultiByteToWideChar takes the length as an int, so longer text gives the empty text too.
  if (utf8.empty() || utf8.size() > INT_MAX) return std::wstring();
  const int n = static_cast<int>(utf8.size());
  const int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS,
                                       utf8.data(), n, nullptr, 0);
  if (wide <= 0) return std::wstring();
  std::wstring out(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), n, out.data(),
                      wide);
  return out;
}

}  // namespace varnel::port::os
