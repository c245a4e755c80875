/*
 * Finds out what a Windows path names and opens it for reading only if that is a regular file.
 * OpenIfRegular asks the path's text first, then the attributes stored for the path, then the open
 * handle, and the first answer other than kRegular ends the look. The text comes first because it
 * can be judged without touching what the path names. Failed calls are sorted by FromError, and
 * FromAttributes judges the attributes both before and after opening, so both looks follow one
 * rule.
 */
#include "port/os/windows/file_look.h"

#include <algorithm>
#include <array>
#include <cwctype>
#include <string_view>

#include "port/os/windows/wide_text.h"

namespace varnel::port::os {

namespace {

bool StartsWithNoCase(std::wstring_view text, std::wstring_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::towupper(text[i]) != std::towupper(prefix[i])) return false;
  return true;
}

bool IsSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

// Paths in the device namespace (\\.\ or \\?\): a named pipe, a drive's
// own path (\\?\C:\...), a share (\\?\UNC\...), or a device.
FileLook::Kind DeviceNamespaceKind(std::wstring_view path) {
  // kRegular means here only that the name raises no objection; the later looks still decide.
  if (path.size() < 4 || !IsSeparator(path[0]) || !IsSeparator(path[1]) ||
      (path[2] != L'.' && path[2] != L'?') || !IsSeparator(path[3]))
    return FileLook::kRegular;
  const std::wstring_view rest = path.substr(4);
  if (StartsWithNoCase(rest, L"pipe\\") || StartsWithNoCase(rest, L"pipe/"))
    return FileLook::kPipe;
  // For \\?\C:\a.txt, `rest` is C:\a.txt and passes; \\.\C: leaves only C:, without a separator
  // after it, and counts as a device.
  if (rest.size() >= 3 && std::iswalpha(rest[0]) && rest[1] == L':' &&
      IsSeparator(rest[2]))
    return FileLook::kRegular;
  if (StartsWithNoCase(rest, L"UNC\\")) return FileLook::kRegular;
  return FileLook::kDevice;
}

// The names Windows keeps for devices in every folder (NUL, CON, COM1,
// ...), with or without an extension or a colon after them.
bool IsReservedDeviceName(std::wstring_view path) {
  // The colon counts as a separator too, so C:NUL gives the leaf NUL.
  const auto slash = path.find_last_of(L"\\/:");
  std::wstring_view leaf =
      slash == std::wstring_view::npos ? path : path.substr(slash + 1);
  // A colon at the very end leaves an empty leaf, so the name is taken from before it:
  // C:\dir\COM1: gives COM1.
  if (slash != std::wstring_view::npos && path[slash] == L':' &&
      leaf.empty()) {  // "COM1:"
    const std::wstring_view before = path.substr(0, slash);
    const auto s = before.find_last_of(L"\\/");
    leaf = s == std::wstring_view::npos ? before : before.substr(s + 1);
  }
  // Cuts at the first dot, then drops trailing spaces: "nul .tar.gz" becomes "nul" and matches
  // once upper-cased.
  leaf = leaf.substr(0, leaf.find(L'.'));
  while (!leaf.empty() && leaf.back() == L' ') leaf.remove_suffix(1);
  std::wstring upper(leaf);
  std::transform(upper.begin(), upper.end(), upper.begin(), [](wchar_t c) {
    return static_cast<wchar_t>(std::towupper(c));
  });
  static constexpr std::array<std::wstring_view, 6> kPlain = {
      L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
  if (std::find(kPlain.begin(), kPlain.end(), upper) != kPlain.end())
    return true;
  // Exactly one digit may follow, the superscripts 1, 2 and 3 included; COM10 has five characters
  // and is an ordinary name.
  if (upper.size() == 4 &&
      (upper.compare(0, 3, L"COM") == 0 || upper.compare(0, 3, L"LPT") == 0)) {
    const wchar_t d = upper[3];
    return (d >= L'0' && d <= L'9') || d == L'\u00B9' || d == L'\u00B2' ||
           d == L'\u00B3';
  }
  return false;
}

FileLook FromError(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY:
    case ERROR_BAD_PATHNAME:
      return {FileLook::kMissing, error};
    case ERROR_ACCESS_DENIED:
      return {FileLook::kNoPermission, error};
    default:
      return {FileLook::kError, error};
  }
}

FileLook FromAttributes(DWORD attributes) {
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return {FileLook::kDirectory, 0};
  if (attributes & FILE_ATTRIBUTE_DEVICE) return {FileLook::kDevice, 0};
  return {FileLook::kRegular, 0};
}

// What an open handle is: the path may have been replaced after the look.
FileLook FromHandle(HANDLE h) {
  switch (GetFileType(h)) {
    case FILE_TYPE_DISK: {
      BY_HANDLE_FILE_INFORMATION info{};
      if (!GetFileInformationByHandle(h, &info))
        return FromError(GetLastError());
      return FromAttributes(info.dwFileAttributes);
    }
    case FILE_TYPE_CHAR:
      return {FileLook::kDevice, 0};
    case FILE_TYPE_PIPE:
      return {FileLook::kPipe, 0};
    default:
      return {FileLook::kOther, 0};
  }
}

}  // namespace

FileLook OpenIfRegular(const std::string& path, HANDLE* opened) {
  *opened = INVALID_HANDLE_VALUE;
  const std::wstring wide = WideFromUtf8(path);
  // An empty path and ill-formed UTF-8 both arrive here as the empty text and are reported as an
  // invalid name.
  if (wide.empty()) return {FileLook::kMissing, ERROR_INVALID_NAME};
  if (const FileLook::Kind k = DeviceNamespaceKind(wide);
      k != FileLook::kRegular)
    return {k, 0};
  if (IsReservedDeviceName(wide)) return {FileLook::kDevice, 0};

  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(wide.c_str(), GetFileExInfoStandard, &data))
    return FromError(GetLastError());
  // A directory has to be caught before opening: CreateFileW without FILE_FLAG_BACKUP_SEMANTICS
  // fails on one, and FromError would then give the wrong reason.
  if (const FileLook look = FromAttributes(data.dwFileAttributes);
      look.kind != FileLook::kRegular)
    return look;

  const HANDLE h =
      CreateFileW(wide.c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return FromError(GetLastError());
  const FileLook look = FromHandle(h);
  if (look.kind != FileLook::kRegular) {
    // Closed here while `*opened` still holds INVALID_HANDLE_VALUE, so the caller has a handle to
    // close only when the kind is kRegular.
    CloseHandle(h);
    return look;
  }
  *opened = h;
  return look;
}

}  // namespace varnel::port::os
