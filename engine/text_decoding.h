#pragma once

// Turning the bytes of an input line into the program's text (UTF-8), and
// the program's text into code page 936 for the run report. The process
// locale is never consulted or changed.

#include <stdexcept>
#include <string>
#include <string_view>

namespace varnel {

bool IsValidUtf8(std::string_view bytes);

// Valid UTF-8 stays as it is (ASCII unchanged); anything else is read as
// GBK (code page 936), each byte that is valid in neither becoming U+FFFD.
// Where the system has no GBK converter, the line is still shown: ASCII as
// it is and one U+FFFD for each character that cannot be read. Never throws
// for want of a converter.
std::string DecodeLine(std::string_view bytes);

// Converts UTF-8 text to code page 936. Throws EncodingError when the
// converter is missing or a character has no GBK form.
std::string EncodeGbk(std::string_view utf8);

struct EncodingError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// For tests only: while `missing` is true the program behaves as on a
// system without a GBK converter. Returns the previous setting so the test
// can put it back.
bool SetGbkConverterMissingForTesting(bool missing);

}  // namespace varnel
