/*
 * Classifies a path in two looks: stat judges the kind of file by name, then fstat judges the
 * descriptor that was really opened. Both looks go through FromMode, and failed system calls go
 * through FromErrno, which keeps the errno value beside the reason.
 */
#include "input_file_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace varnel {

namespace {

InputFileCheck FromErrno(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return {InputFileProblem::kMissing, error};
    case EACCES:
    case EPERM:
      return {InputFileProblem::kNoPermission, error};
    default:
      return {InputFileProblem::kCannotOpen, error};
  }
}

InputFileCheck FromMode(mode_t mode) {
  if (S_ISREG(mode)) return {};
  if (S_ISDIR(mode)) return {InputFileProblem::kDirectory, 0};
  if (S_ISFIFO(mode)) return {InputFileProblem::kFifo, 0};
  if (S_ISCHR(mode) || S_ISBLK(mode)) return {InputFileProblem::kDevice, 0};
  if (S_ISSOCK(mode)) return {InputFileProblem::kSocket, 0};
  return {InputFileProblem::kNotRegular, 0};
}

}  // namespace

InputFileCheck CheckInputFile(const std::string& path) {
  if (path.empty()) return {InputFileProblem::kNoPath, 0};
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return FromErrno(errno);
  if (const InputFileCheck kind = FromMode(st.st_mode); !kind.ok()) return kind;
  // O_NONBLOCK matters if a FIFO has taken the file's place since stat: a plain read-only open
  // would wait for a writer.
  const int fd =
      ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return FromErrno(errno);
  // Replaced between the look and the opening: judge what was opened.
  InputFileCheck opened;
  // The result is stored before close, which may overwrite errno.
  if (::fstat(fd, &st) != 0)
    opened = FromErrno(errno);
  else
    opened = FromMode(st.st_mode);
  ::close(fd);
  return opened;
}

}  // namespace varnel
