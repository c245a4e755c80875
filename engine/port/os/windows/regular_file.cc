/*
 * Reads a regular file by offset on Windows, through the handle that OpenIfRegular hands over,
 * which the object keeps as an integer and closes when it goes.
 */
#include "port/os/regular_file.h"

#include <windows.h>

#include <climits>

#include "port/os/windows/file_look.h"

namespace varnel::port::os {

namespace {

HANDLE HandleOf(std::intptr_t h) {
  return reinterpret_cast<HANDLE>(h);
}

}  // namespace

std::unique_ptr<RegularFile> RegularFile::Open(const std::string& path) {
  HANDLE h = INVALID_HANDLE_VALUE;
  if (OpenIfRegular(path, &h).kind != FileLook::kRegular) return nullptr;
  LARGE_INTEGER size{};
  // No RegularFile owns the handle yet, so a failure here has to close it.
  if (!GetFileSizeEx(h, &size)) {
    CloseHandle(h);
    return nullptr;
  }
  return std::unique_ptr<RegularFile>(
      new RegularFile(reinterpret_cast<std::intptr_t>(h), size.QuadPart));
}

RegularFile::~RegularFile() {
  CloseHandle(HandleOf(handle_));
}

std::int64_t RegularFile::ReadAt(char* into, std::size_t n, std::int64_t at) {
  // The offset travels with the read, so no file position is shared.
  OVERLAPPED where{};
  where.Offset = static_cast<DWORD>(static_cast<std::uint64_t>(at));
  where.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(at) >> 32);
  DWORD got = 0;
  // ReadFile takes a DWORD count, so one call asks for at most 1 GiB: a request for 3 GiB returns
  // 1 GiB or less.
  const DWORD want = n > (1u << 30) ? (1u << 30) : static_cast<DWORD>(n);
  if (ReadFile(HandleOf(handle_), into, want, &got, &where))
    return static_cast<std::int64_t>(got);
  // Given an offset at or past the end, ReadFile fails with ERROR_HANDLE_EOF, which becomes a
  // count of 0.
  return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
}

}  // namespace varnel::port::os
