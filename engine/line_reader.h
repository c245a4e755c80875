#pragma once

// Reading one line of the input file at a byte offset.

#include <cstdint>
#include <string>

namespace varnel {

struct LineRead {
  std::string bytes;         // the line without its line end
  std::int64_t nextPos = 0;  // offset just behind the line end
};

// Opens `path`, reads the line that begins at byte offset `pos` and closes
// the file again. A line ends at LF or CR LF (neither is part of the line);
// a CR not followed by LF stays in it. A line of any length is read whole.
// When the file cannot be opened, at the end of the file, on a read error,
// and when the line would reach past offset 2^31 - 1, the result is the
// empty text and nextPos is `pos`.
LineRead ReadLineAt(const std::string& path, std::int64_t pos);

}  // namespace varnel
