#pragma once

// An input file written for one seeded run: unique lines, so every line that
// reaches Buffer1 can be told apart, with LF or CR LF line ends and
// sometimes no final line end.

#include <cstdint>
#include <string>
#include <vector>

#include "stress_random.h"

namespace varnel::stress {

class ItemFile {
 public:
  // Writes the file at `path`; an ItemFile of zero lines is an empty file.
  ItemFile(std::string path, StressRandom& random);
  ~ItemFile();  // removes the file
  ItemFile(const ItemFile&) = delete;
  ItemFile& operator=(const ItemFile&) = delete;

  const std::string& path() const { return path_; }
  std::int64_t size() const { return ends_.empty() ? 0 : ends_.back(); }
  std::size_t lineCount() const { return lines_.size(); }

  // The lines wholly read once the read position stands at `pos`; -1 when
  // `pos` is not where a line begins (or the end of the file).
  long LinesBefore(std::int64_t pos) const;
  // The number of the line with this text, or -1 if the file has none.
  long IndexOf(const std::string& text) const;

 private:
  std::string path_;
  std::vector<std::string> lines_;
  std::vector<std::int64_t> ends_;  // offset just behind each line's end
};

}  // namespace varnel::stress
