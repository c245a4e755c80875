// Any bytes as one line of an input file: the decoded text is valid UTF-8,
// and a line that is valid UTF-8 already comes out unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "text_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = varnel::DecodeLine(bytes);
  if (!varnel::IsValidUtf8(text)) {
    std::fprintf(stderr, "decoded text is not valid UTF-8\n");
    std::abort();
  }
  if (varnel::IsValidUtf8(bytes) && text != bytes) {
    std::fprintf(stderr, "valid UTF-8 changed by decoding\n");
    std::abort();
  }
  return 0;
}
