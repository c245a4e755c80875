#pragma once

// Reading one line of the input file at a byte offset.

#include <cstdint>
#include <string>

namespace varnel {

// The longest line an item is made of: 64 MiB, not counting its line end.
// A longer line would let one file hold the memory of the whole machine.
inline constexpr std::int64_t kMaxLineBytes = std::int64_t{64} << 20;

struct LineRead {
  std::string bytes;         // the line without its line end
  std::int64_t nextPos = 0;  // offset just behind the line end
};

// Opens `path`, reads the line that begins at byte offset `pos` and closes
// the file again. A line ends at LF or CR LF (neither is part of the line);
// a CR not followed by LF stays in it. A line of up to kMaxLineBytes is read
// whole.
//
// Only a regular file is read, and opening it never waits: a FIFO, a
// device, a socket or a directory is never opened for reading. When the
// path names no readable regular file, at the end of the file, on a read
// error, when the line is longer than kMaxLineBytes and when it would reach
// past offset 2^31 - 1, the result is the empty text and nextPos is `pos`
// (the end-of-file answer). Memory held never exceeds the line's length
// plus a fixed chunk.
LineRead ReadLineAt(const std::string& path, std::int64_t pos);

// For tests only: replaces the function the Put workers read a line with
// (nullptr restores ReadLineAt) and returns the previous one. A test plays
// a read the system never ends with it. Set it before any worker runs.
using LineReaderForTesting = LineRead (*)(const std::string& path,
                                          std::int64_t pos);
LineReaderForTesting SetLineReaderForTesting(LineReaderForTesting reader);
// The reader the Put workers use now.
LineRead ReadInputLine(const std::string& path, std::int64_t pos);

}  // namespace varnel
