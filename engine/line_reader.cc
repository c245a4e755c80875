#include "line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>

namespace varnel {

namespace {

constexpr std::int64_t kLastOffset = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t kChunkBytes = 64 * 1024;

std::atomic<LineReaderForTesting> g_reader{nullptr};

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

bool IsRegular(const struct stat& st) {
  return S_ISREG(st.st_mode);
}

// pread that goes on after a signal; -1 on an error.
ssize_t ReadAt(int fd, char* into, std::size_t n, std::int64_t at) {
  for (;;) {
    const ssize_t got = ::pread(fd, into, n, static_cast<off_t>(at));
    if (got >= 0 || errno != EINTR) return got;
  }
}

}  // namespace

LineRead ReadLineAt(const std::string& path, std::int64_t pos) {
  LineRead none{std::string(), pos};
  if (pos < 0 || pos > kLastOffset || path.empty()) return none;
  // Looked at before opening: opening a FIFO or a device may wait, or do
  // something to the device. Looked at again after opening, in case the
  // path was replaced in between.
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !IsRegular(st)) return none;
  FileDescriptor fd(
      ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (fd.get() < 0) return none;
  if (::fstat(fd.get(), &st) != 0 || !IsRegular(st)) return none;

  // The bytes of a line: its text, a CR and the LF; the last of them may
  // lie at offset 2^31 - 1 at most. One byte more than that shows a line
  // that is too long.
  const std::int64_t rawLimit =
      std::min<std::int64_t>(kMaxLineBytes + 2, kLastOffset + 1 - pos);
  std::string raw;
  bool sawLineFeed = false;
  bool reserved = false;
  char chunk[kChunkBytes];
  while (!sawLineFeed) {
    const std::int64_t room =
        rawLimit + 1 - static_cast<std::int64_t>(raw.size());
    if (room <= 0) break;
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::int64_t>(room, kChunkBytes));
    const ssize_t got = ReadAt(fd.get(), chunk, want,
                               pos + static_cast<std::int64_t>(raw.size()));
    if (got < 0) return none;  // a read error
    if (got == 0) break;       // the end of the file
    std::size_t take = static_cast<std::size_t>(got);
    if (const void* lf = std::memchr(chunk, '\n', take)) {
      take = static_cast<std::size_t>(static_cast<const char*>(lf) - chunk) + 1;
      sawLineFeed = true;
    }
    // A line longer than one chunk: the file's size bounds what is left
    // to read, and reserving it keeps a long line from being held twice
    // while the string grows.
    if (!sawLineFeed && !reserved && st.st_size > pos) {
      raw.reserve(static_cast<std::size_t>(
          std::min<std::int64_t>(st.st_size - pos, rawLimit + 1)));
      reserved = true;
    }
    raw.append(chunk, take);
  }
  if (raw.empty()) return none;  // end of file
  if (static_cast<std::int64_t>(raw.size()) > rawLimit) return none;
  const std::int64_t next = pos + static_cast<std::int64_t>(raw.size());
  if (sawLineFeed) {
    raw.pop_back();
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
  }
  if (static_cast<std::int64_t>(raw.size()) > kMaxLineBytes) return none;
  return LineRead{std::move(raw), next};
}

LineReaderForTesting SetLineReaderForTesting(LineReaderForTesting reader) {
  return g_reader.exchange(reader);
}

LineRead ReadInputLine(const std::string& path, std::int64_t pos) {
  if (LineReaderForTesting reader = g_reader.load()) return reader(path, pos);
  return ReadLineAt(path, pos);
}

}  // namespace varnel
