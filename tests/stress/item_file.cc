/*
 * Builds a random text file for one run and keeps each line's text and end offset in two parallel
 * vectors. Later queries compare read positions and line texts with those vectors and never reread
 * the file.
 */
#include "item_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace varnel::stress {

ItemFile::ItemFile(std::string path, StressRandom& random)
    : path_(std::move(path)) {
  const long count = random.Percent(10) ? 0 : random.Between(1, 300);
  const bool lastHasEnd = random.Percent(70);
  std::string bytes;
  for (long i = 0; i < count; ++i) {
    std::string line = "line " + std::to_string(i) + " ";
    const long extra = random.Between(0, 24);
    for (long k = 0; k < extra; ++k)
      line.push_back(static_cast<char>('a' + random.Between(0, 25)));
    bytes += line;
    if (i + 1 < count || lastHasEnd)
      bytes += random.Percent(50) ? "\n" : "\r\n";
    lines_.push_back(std::move(line));
    ends_.push_back(static_cast<std::int64_t>(bytes.size()));
  }
  // Binary mode stops "\n" being expanded on Windows, which would shift the offsets in ends_.
  std::ofstream out(path_, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + path_);
}

ItemFile::~ItemFile() {
  std::remove(path_.c_str());
}

long ItemFile::LinesBefore(std::int64_t pos) const {
  if (pos == 0) return 0;
  // Offsets strictly increase, so binary search works: with ends 11 and 20, position 11 gives 1,
  // while 15 finds 20 and gives -1.
  auto it = std::lower_bound(ends_.begin(), ends_.end(), pos);
  if (it == ends_.end() || *it != pos) return -1;
  return static_cast<long>(it - ends_.begin()) + 1;
}

long ItemFile::IndexOf(const std::string& text) const {
  // "line <i> ...": the number names the line.
  if (text.rfind("line ", 0) != 0) return -1;
  const long i = std::strtol(text.c_str() + 5, nullptr, 10);
  if (i < 0 || static_cast<std::size_t>(i) >= lines_.size()) return -1;
  // strtol ignores what follows the digits and yields 0 without any, so only the full comparison
  // rejects a cut or altered line.
  return lines_[static_cast<std::size_t>(i)] == text ? i : -1;
}

}  // namespace varnel::stress
