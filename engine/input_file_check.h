#pragma once

// Whether a path names a file the Put workers can read their items from:
// a regular file that can be opened for reading. Checked when the user
// confirms the file, so that a FIFO, a device, a socket, a directory, or a
// file that is missing or closed to the user is refused with its reason
// before a run starts.

#include <string>

namespace varnel {

enum class InputFileProblem {
  kNone,     // a readable regular file
  kNoPath,   // the path is empty
  kMissing,  // nothing, or a broken link, under that name
  kDirectory,
  kFifo,
  kDevice,  // a character or block device
  kSocket,
  kNotRegular,    // any other kind of file
  kNoPermission,  // a regular file the user may not read
  kCannotOpen,    // opening failed for another reason; see `error`
};

struct InputFileCheck {
  InputFileProblem problem = InputFileProblem::kNone;
  int error = 0;  // the system's error number (errno, GetLastError)

  bool ok() const { return problem == InputFileProblem::kNone; }
};

// Never opens anything but a regular file, and opens it without waiting.
InputFileCheck CheckInputFile(const std::string& path);

}  // namespace varnel
