#pragma once
// The primitives of the byte scans on any processor: one byte at a time. Every primitive set
// (analysis/scan_set_*.h) gives the same functions, overloaded on its tag; each looks at the
// Width bytes from p on (and, for PairBits, the bytes span after them) and gives bit i for
// byte i:
//   Width                            bytes looked at in one step (a divisor of 64)
//   EqualBits(set, p, c)             the bytes equal to c
//   AnyOfBits(set, p, a, b, c, d)    those equal to any of the four
//   AtMostBits(set, p, c)            those of c or below (unsigned)
//   PairBits(set, p, pairs)          those where one of the BytePairs holds: the byte is
//                                    First and the one Span further on is Last
//   CountBits(set, bits)             how many bits are set
// Vectors never leave a primitive, so the scans written once over these (analysis/chunk_masks.h,
// analysis/line_walk.h) handle plain masks only and need no instruction set of their own.
#include <cstddef>
#include <cstdint>

#include "analysis/byte_pair.h"

namespace tolrep::plain_set {

struct Plain {
  static constexpr std::size_t Width = 1;
  static constexpr std::size_t MasksAhead = 1;  // chunks whose masks the walk finds ahead
};

inline std::uint64_t EqualBits(Plain, const char* p, char c) {
  return *p == c ? 1 : 0;
}
inline std::uint64_t AnyOfBits(Plain, const char* p, char a, char b, char c, char d) {
  return *p == a || *p == b || *p == c || *p == d ? 1 : 0;
}
inline std::uint64_t AtMostBits(Plain, const char* p, char c) {
  return static_cast<unsigned char>(*p) <= static_cast<unsigned char>(c) ? 1 : 0;
}
template <std::size_t N>
inline std::uint64_t PairBits(Plain, const char* p, const BytePair (&pairs)[N]) {
  bool found = false;
  for (const BytePair& pair : pairs)
    found = found || (*p == pair.First && p[pair.Span] == pair.Last);
  return found ? 1 : 0;
}
inline std::size_t CountBits(Plain, std::uint64_t bits) {
  std::size_t count = 0;
  for (; bits != 0; bits &= bits - 1) ++count;
  return count;
}

}  // namespace tolrep::plain_set
