/*
 * Opens a path only if it names a regular file, and reads it with pread at the offset the caller
 * gives, so no file position is kept between reads.
 */
#include "port/os/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace varnel::port::os {

std::unique_ptr<RegularFile> RegularFile::Open(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
  // O_NONBLOCK keeps the open from waiting if a FIFO has taken the path's place since stat; the
  // fstat below then turns it away.
  const int fd =
      ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return nullptr;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::unique_ptr<RegularFile>(new RegularFile(fd, st.st_size));
}

RegularFile::~RegularFile() {
  ::close(static_cast<int>(handle_));
}

std::int64_t RegularFile::ReadAt(char* into, std::size_t n, std::int64_t at) {
  for (;;) {  // goes on after a signal
    const ssize_t got =
        ::pread(static_cast<int>(handle_), into, n, static_cast<off_t>(at));
    if (got >= 0 || errno != EINTR) return got;
  }
}

}  // namespace varnel::port::os
