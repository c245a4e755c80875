#pragma once

// Looking at what a path names on Windows and opening it for reading only
// when it is a regular file: the one routine behind the input file's check
// and its reading, so both refuse the same paths for the same reasons.

#include <windows.h>

#include <string>

namespace varnel::port::os {

struct FileLook {
  enum Kind {
    kRegular,  // opened
    kMissing,
    kDirectory,
    kPipe,
    kDevice,
    kOther,         // neither a file on a disk, a pipe nor a device
    kNoPermission,  // a file the user may not read
    kError,         // opening failed for another reason; see `error`
  };
  Kind kind = kMissing;
  DWORD error = 0;  // GetLastError() of the failed call, for kError
};

// Opens the file at `path` (UTF-8) for reading into `*opened` when it is a
// regular file, sharing it with other programs for every use; otherwise
// leaves `*opened` INVALID_HANDLE_VALUE and says why. Pipes and devices are
// told by their names and attributes and never opened.
FileLook OpenIfRegular(const std::string& path, HANDLE* opened);

}  // namespace varnel::port::os
