#pragma once
// The primitives of the byte scans on any processor: one byte at a time. Every primitive set
// (analysis/scan_set_*.h) gives the same functions, overloaded on its tag:
//   Width                     bytes a vector holds (a divisor of 64)
//   Load(set, p)              the Width bytes from p on
//   Equal(set, bytes, c)      a test: which of the bytes are c
//   AtMost(set, bytes, c)     which are c or below (unsigned)
//   EqualWhere(set, t, b, c)  which of b are c where t holds
//   Either(set, t, u)         where t or u holds
//   Bits(set, t)              the test as bits, bit i for byte i
//   CountBits(set, bits)      how many bits are set
// The scans themselves (analysis/chunk_masks.h, analysis/line_walk.h) are written once over
// these.
#include <cstddef>
#include <cstdint>

namespace tolrep::plain_set {

struct Plain {
  static constexpr std::size_t Width = 1;
  static constexpr std::size_t MasksAhead = 1;  // chunks whose masks the walk finds ahead
};

inline unsigned char Load(Plain, const char* p) {
  return static_cast<unsigned char>(*p);
}
inline bool Equal(Plain, unsigned char byte, char c) {
  return byte == static_cast<unsigned char>(c);
}
inline bool AtMost(Plain, unsigned char byte, char c) {
  return byte <= static_cast<unsigned char>(c);
}
inline bool EqualWhere(Plain, bool where, unsigned char byte, char c) {
  return where && byte == static_cast<unsigned char>(c);
}
inline bool Either(Plain, bool a, bool b) {
  return a || b;
}
inline std::uint64_t Bits(Plain, bool test) {
  return test ? 1 : 0;
}
inline std::size_t CountBits(Plain, std::uint64_t bits) {
  std::size_t count = 0;
  for (; bits != 0; bits &= bits - 1) ++count;
  return count;
}

}  // namespace tolrep::plain_set
