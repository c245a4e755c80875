#pragma once

#include <cstdint>

namespace varnel::port {

// The C runtime's classic linear-congruential rand(): every thread starts
// from state 1 and is never reseeded, so every Put thread of every run makes
// the same sequence (41, 35, 62, 4, 97, ... modulo 128).
class ThreadRandom {
 public:
  // The next value, 0..32767.
  int Next() {
    state_ = state_ * 214013u + 2531011u;  // modulo 2^32 by unsigned wrap
    return static_cast<int>((state_ >> 16) & 0x7FFFu);
  }

 private:
  std::uint32_t state_ = 1;
};

}  // namespace varnel::port
