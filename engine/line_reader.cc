#include "line_reader.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>

#include "port/os/regular_file.h"

namespace varnel {

namespace {

constexpr std::int64_t kLastOffset = std::numeric_limits<std::int32_t>::max();
constexpr std::size_t kChunkBytes = 64 * 1024;

std::atomic<LineReaderForTesting> g_reader{nullptr};

}  // namespace

LineRead ReadLineAt(const std::string& path, std::int64_t pos) {
  LineRead none{std::string(), pos};
  if (pos < 0 || pos > kLastOffset || path.empty()) return none;
  // Only a regular file is opened: a FIFO or a device may wait, or do
  // something to the device.
  const std::unique_ptr<port::os::RegularFile> file =
      port::os::RegularFile::Open(path);
  if (file == nullptr) return none;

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
    const std::int64_t got =
        file->ReadAt(chunk, want, pos + static_cast<std::int64_t>(raw.size()));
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
    if (!sawLineFeed && !reserved && file->size() > pos) {
      raw.reserve(static_cast<std::size_t>(
          std::min<std::int64_t>(file->size() - pos, rawLimit + 1)));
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
