#include "line_reader.h"

#include <cstdio>
#include <limits>
#include <memory>

namespace varnel {

namespace {

constexpr std::int64_t kLastOffset = std::numeric_limits<std::int32_t>::max();

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

LineRead ReadLineAt(const std::string& path, std::int64_t pos) {
  LineRead none{std::string(), pos};
  if (pos < 0 || pos > kLastOffset || path.empty()) return none;
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) return none;
  if (fseeko(f.get(), static_cast<off_t>(pos), SEEK_SET) != 0) return none;

  std::string line;
  bool sawLineFeed = false;
  char chunk[64 * 1024];
  for (;;) {
    if (!std::fgets(chunk, sizeof chunk, f.get())) break;
    // fgets stops after '\n'; the chunk may hold NUL bytes, so measure by
    // the file position rather than strlen.
    const std::int64_t now = ftello(f.get());
    const std::int64_t got = now - pos - static_cast<std::int64_t>(line.size());
    line.append(chunk, static_cast<std::size_t>(got));
    if (!line.empty() && line.back() == '\n') {
      sawLineFeed = true;
      break;
    }
  }
  if (std::ferror(f.get())) return none;
  if (line.empty()) return none;  // end of file
  const std::int64_t next = pos + static_cast<std::int64_t>(line.size());
  if (next - 1 > kLastOffset) return none;
  if (sawLineFeed) {
    line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
  }
  return LineRead{std::move(line), next};
}

}  // namespace varnel
