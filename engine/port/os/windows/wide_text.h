#pragma once

// UTF-8 text, as the program keeps it, in the UTF-16 the Windows calls take.

#include <string>
#include <string_view>

namespace varnel::port::os {

// Ill-formed UTF-8 gives the empty text.
std::wstring WideFromUtf8(std::string_view utf8);

}  // namespace varnel::port::os
