#pragma once

// The system's converter between UTF-8 and code page 936 (GBK): iconv on
// Linux, the code page tables of Windows there. Both give the same bytes:
// two-byte GBK characters as the system defines them, ASCII as it is, and
// nothing else (a lone 0x80 or 0xFF is no character).
//
// Requires: one thread uses a converter at a time. Guarantees: the process
// locale is never consulted or changed.

#include <string>
#include <string_view>

namespace varnel::port::os {

class GbkConverter final {
 public:
  enum class Direction { kToUtf8, kFromUtf8 };

  explicit GbkConverter(Direction direction);
  ~GbkConverter();
  GbkConverter(const GbkConverter&) = delete;
  GbkConverter& operator=(const GbkConverter&) = delete;

  // False where the system has no GBK converter (some ship its tables
  // apart); Convert must not be called then.
  bool available() const { return available_; }

  // Converts as much of `in` as it can, appending to `out`; returns false
  // at a sequence it cannot convert (invalid, or cut off at the end),
  // leaving `in` there.
  bool Convert(std::string_view& in, std::string& out);

 private:
  Direction direction_;
  bool available_ = false;
  void* handle_ = nullptr;  // the system's conversion state, if it has one
};

}  // namespace varnel::port::os
