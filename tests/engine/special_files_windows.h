#pragma once

// Paths that are not plain readable files on Windows, for the input-file
// tests: a named pipe, the device names every folder has, a file another
// program holds open for itself.

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <string>

namespace varnel::testing {

// A named pipe with nobody at the other end while this lives; path() is
// its name in the pipe namespace (\\.\pipe\...).
class NamedPipe {
 public:
  NamedPipe() {
    static std::atomic<int> serial{0};
    path_ = "\\\\.\\pipe\\varnel-test-" +
            std::to_string(GetCurrentProcessId()) + "-" +
            std::to_string(serial++);
    const std::wstring wide(path_.begin(), path_.end());
    handle_ =
        CreateNamedPipeW(wide.c_str(), PIPE_ACCESS_OUTBOUND,
                         PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  }
  ~NamedPipe() {
    if (ok()) CloseHandle(handle_);
  }
  NamedPipe(const NamedPipe&) = delete;
  NamedPipe& operator=(const NamedPipe&) = delete;
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

// Holds the file at `path` (UTF-8) open with no sharing while this lives,
// as a program that locks its document does: nobody else may open it.
class HeldExclusively {
 public:
  explicit HeldExclusively(const std::string& path) {
    const std::wstring wide = std::filesystem::u8path(path).wstring();
    handle_ =
        CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  }
  ~HeldExclusively() {
    if (ok()) CloseHandle(handle_);
  }
  HeldExclusively(const HeldExclusively&) = delete;
  HeldExclusively& operator=(const HeldExclusively&) = delete;
  bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_ = INVALID_HANDLE_VALUE;
};

}  // namespace varnel::testing
