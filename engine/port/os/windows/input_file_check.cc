// The input file's check on Windows: the same problems, told by the
// system's own calls, as elsewhere.

#include "input_file_check.h"

#include "port/os/windows/file_look.h"

namespace varnel {

InputFileCheck CheckInputFile(const std::string& path) {
  if (path.empty()) return {InputFileProblem::kNoPath, 0};
  HANDLE h = INVALID_HANDLE_VALUE;
  const port::os::FileLook look = port::os::OpenIfRegular(path, &h);
  // Opening was only a trial, so the handle is closed before the answer is worked out; it is valid
  // only for kRegular.
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  using port::os::FileLook;
  switch (look.kind) {
    case FileLook::kRegular:
      return {};
    case FileLook::kMissing:
      // The system's error code goes along for kMissing, kNoPermission and kError; the other kinds
      // carry none.
      return {InputFileProblem::kMissing, static_cast<int>(look.error)};
    case FileLook::kDirectory:
      return {InputFileProblem::kDirectory, 0};
    case FileLook::kPipe:
      return {InputFileProblem::kFifo, 0};
    case FileLook::kDevice:
      return {InputFileProblem::kDevice, 0};
    case FileLook::kOther:
      return {InputFileProblem::kNotRegular, 0};
    case FileLook::kNoPermission:
      return {InputFileProblem::kNoPermission, static_cast<int>(look.error)};
    // Leaves the switch for the common return below. Without a default label, a compiler can warn
    // when a new Kind is not handled.
    case FileLook::kError:
      break;
  }
  return {InputFileProblem::kCannotOpen, static_cast<int>(look.error)};
}

}  // namespace varnel
