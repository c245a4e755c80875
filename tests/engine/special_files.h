#pragma once

// Files that are not plain readable files, for the input-file tests: a
// FIFO, a socket, a file closed to the user.
//
// Root reads every file whatever its mode bits. A test of a file the user
// may not read makes the calling thread (and the threads it starts while
// this lives) an ordinary reader: it drops CAP_DAC_OVERRIDE and
// CAP_DAC_READ_SEARCH from the thread's effective set and raises them again
// at the end. Without root nothing changes: mode bits already apply.

#if defined(_WIN32)
#include "special_files_windows.h"
#else

#include <linux/capability.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <string>

namespace varnel::testing {

class WithoutReadOverride {
 public:
  WithoutReadOverride() {
    if (::syscall(SYS_capget, &header_, saved_) != 0) return;
    __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
    dropped[0].effective &=
        ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    changed_ = ::syscall(SYS_capset, &header_, dropped) == 0;
  }
  ~WithoutReadOverride() {
    if (changed_) ::syscall(SYS_capset, &header_, saved_);
  }
  WithoutReadOverride(const WithoutReadOverride&) = delete;
  WithoutReadOverride& operator=(const WithoutReadOverride&) = delete;

 private:
  __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
  __user_cap_data_struct saved_[2] = {};
  bool changed_ = false;
};

// Takes every permission away from the file at `path`.
inline bool MakeUnreadable(const std::string& path) {
  return ::chmod(path.c_str(), 0) == 0;
}

// A FIFO at `path`, with no writer.
inline bool MakeFifo(const std::string& path) {
  return ::mkfifo(path.c_str(), 0600) == 0;
}

// A Unix socket bound at `path`; the socket file stays once it is closed.
inline bool MakeSocket(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (path.size() >= sizeof addr.sun_path) return false;
  std::copy(path.begin(), path.end(), addr.sun_path);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  if (fd < 0) return false;
  const bool bound =
      ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return bound;
}

}  // namespace varnel::testing

#endif  // !_WIN32
