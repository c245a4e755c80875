// Any bytes as an input file, read line by line from the start as the Put
// workers read it: every line ends at LF or CR LF and holds neither, each
// read begins where the last ended, and the lines with their line ends
// rebuild the file byte for byte.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "line_reader.h"

namespace {

[[noreturn]] void Fail(const char* what, std::int64_t pos) {
  std::fprintf(stderr, "line reader: %s (at byte %lld)\n", what,
               static_cast<long long>(pos));
  std::abort();
}

// One file for the whole run, rewritten for every input.
const std::string& FilePath() {
  static const std::string path = [] {
    const char* dir = std::getenv("TMPDIR");
    std::string p = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") +
                    "/varnel-line-reader-fuzz-" + std::to_string(getpid());
    return p;
  }();
  return path;
}

void Write(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) Fail("cannot write the scratch file", 0);
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) !=
                            bytes.size())
    Fail("cannot write the scratch file", 0);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  const std::string& path = FilePath();
  Write(path, file);
  std::string rebuilt;
  std::int64_t pos = 0;
  while (true) {
    const varnel::LineRead line = varnel::ReadLineAt(path, pos);
    if (line.nextPos == pos) {
      if (!line.bytes.empty()) Fail("text given at the end of the file", pos);
      break;
    }
    if (line.nextPos < pos) Fail("the read went backwards", pos);
    if (line.bytes.find('\n') != std::string::npos)
      Fail("a line holds an LF", pos);
    const std::size_t end = static_cast<std::size_t>(pos) + line.bytes.size();
    if (end > file.size() || file.substr(pos, line.bytes.size()) != line.bytes)
      Fail("a line is not the file's bytes where it begins", pos);
    if (static_cast<std::size_t>(line.nextPos) > file.size())
      Fail("the next line begins past the end of the file", pos);
    const std::string_view lineEnd =
        file.substr(end, static_cast<std::size_t>(line.nextPos) - end);
    const bool last = static_cast<std::size_t>(line.nextPos) == file.size();
    if (!(lineEnd == "\n" || lineEnd == "\r\n" || (lineEnd.empty() && last)))
      Fail("a line ends at something other than LF or CR LF", pos);
    if (lineEnd == "\n" && !line.bytes.empty() && line.bytes.back() == '\r')
      Fail("the CR of a CR LF is kept in the line", pos);
    rebuilt.append(line.bytes).append(lineEnd);
    pos = line.nextPos;
  }
  if (rebuilt != file) Fail("the lines do not rebuild the file", pos);
  return 0;
}
