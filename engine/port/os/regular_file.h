#pragma once

// A regular file opened for reading at byte offsets, on the system's own
// calls. Paths are UTF-8 text on every system.
//
// Only a regular file is ever opened: the path is looked at before opening
// (opening a FIFO or a device may wait, or do something to the device) and
// the file opened is looked at again (the path may have been replaced in
// between). Opening never waits and leaves the file to other programs to
// read, write, rename or delete meanwhile.
//
// Requires: one thread uses an open file at a time. Guarantees: the file is
// closed when the object goes.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace varnel::port::os {

class RegularFile final {
 public:
  // The file at `path` if it is a regular file that could be opened for
  // reading; nullptr otherwise.
  static std::unique_ptr<RegularFile> Open(const std::string& path);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  // The size it had when it was opened.
  std::int64_t size() const { return size_; }

  // Reads up to `n` bytes at offset `at` into `into`: the count read (0 at
  // the end of the file), or -1 on an error.
  std::int64_t ReadAt(char* into, std::size_t n, std::int64_t at);

 private:
  RegularFile(std::intptr_t handle, std::int64_t size)
      : handle_(handle), size_(size) {}
  std::intptr_t handle_;  // the system's descriptor or handle
  std::int64_t size_;
};

}  // namespace varnel::port::os
