/*
 * Converts text between GBK and UTF-8 through one iconv descriptor, which the constructor opens
 * for a single direction, Convert uses and the destructor closes.
 */
#include "port/os/gbk_converter.h"

#include <iconv.h>

#include <cerrno>

namespace varnel::port::os {

namespace {

iconv_t Descriptor(void* handle) {
  return static_cast<iconv_t>(handle);
}

}  // namespace

GbkConverter::GbkConverter(Direction direction) : direction_(direction) {
  const iconv_t cd = direction_ == Direction::kToUtf8
                         ? iconv_open("UTF-8", "GBK")
                         : iconv_open("GBK", "UTF-8");
  available_ = cd != reinterpret_cast<iconv_t>(-1);
  if (available_) handle_ = cd;
}

GbkConverter::~GbkConverter() {
  if (available_) iconv_close(Descriptor(handle_));
}

bool GbkConverter::Convert(std::string_view& in, std::string& out) {
  while (!in.empty()) {
    char buffer[4096];
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    char* dst = buffer;
    std::size_t dstLeft = sizeof buffer;
    const std::size_t rc =
        iconv(Descriptor(handle_), &src, &srcLeft, &dst, &dstLeft);
    // Saved at once, because the append below may allocate and change errno.
    const int err = errno;
    out.append(buffer, static_cast<std::size_t>(dst - buffer));
    // What iconv consumed leaves `in`, so after a failure `in` starts at the bytes that would not
    // convert.
    in.remove_prefix(in.size() - srcLeft);
    // E2BIG only means that `buffer` is full; the loop goes on with the rest.
    if (rc == static_cast<std::size_t>(-1) && err != E2BIG) return false;
  }
  return true;
}

}  // namespace varnel::port::os
