#pragma once
// The primitives of the byte scans on any processor: eight bytes at a time in a plain 64-bit
// word. Every primitive set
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
// A set may also hold the bytes the mask builder compares with, made once per pass: its tag
// names a HeldByte type, HoldByte(set, c, held) fills one, and EqualBits, AtMostBits and
// PairBits (over BytePairOf<HeldByte>) take it in place of a char (analysis/scan_set_avx2.h).
// Vectors leave a primitive only inside a held byte, by reference, so the scans written once
// over these (analysis/chunk_masks.h, analysis/line_walk.h) handle plain masks only and need no
// instruction set of their own.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "analysis/byte_pair.h"

namespace tolrep::plain_set {

// Eight bytes at a time in a 64-bit word (byte i in bits 8i to 8i+7 on either byte order).
struct Plain {
  static constexpr std::size_t Width = 8;
  static constexpr std::size_t MasksAhead = 1;  // chunks whose masks the walk finds ahead
};

namespace words {
constexpr std::uint64_t Ones = 0x0101010101010101u;
constexpr std::uint64_t Lows = 0x7f7f7f7f7f7f7f7fu;
constexpr std::uint64_t Highs = 0x8080808080808080u;

inline std::uint64_t Load(const char* p) {
  std::uint64_t word = 0;
  std::memcpy(&word, p, 8);
  if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
  return word;
}
// The high bit of each byte of word that is zero (exact: no borrow crosses a byte).
inline std::uint64_t ZeroBytes(std::uint64_t word) {
  return ~(((word & Lows) + Lows) | word | Lows);
}
inline std::uint64_t EqualBytes(std::uint64_t word, char c) {
  return ZeroBytes(word ^ (Ones * static_cast<unsigned char>(c)));
}
// The high bits as bits 0 to 7, bit i for byte i.
inline std::uint64_t Gather(std::uint64_t highs) {
  return ((highs >> 7) * 0x0102040810204080u) >> 56;
}
}  // namespace words

inline std::uint64_t EqualBits(Plain, const char* p, char c) {
  return words::Gather(words::EqualBytes(words::Load(p), c));
}
inline std::uint64_t AnyOfBits(Plain, const char* p, char a, char b, char c, char d) {
  const std::uint64_t word = words::Load(p);
  return words::Gather(words::EqualBytes(word, a) | words::EqualBytes(word, b) |
                       words::EqualBytes(word, c) | words::EqualBytes(word, d));
}
// c below 7Fh: a byte's low seven bits plus 7Fh - c carry into its high bit where they pass c.
inline std::uint64_t AtMostBits(Plain, const char* p, char c) {
  const std::uint64_t word = words::Load(p);
  const std::uint64_t above =
      (((word & words::Lows) + words::Ones * (0x7fu - static_cast<unsigned char>(c))) | word) &
      words::Highs;
  return words::Gather(~above & words::Highs);
}
template <std::size_t N>
inline std::uint64_t PairBits(Plain, const char* p, const BytePair (&pairs)[N]) {
  const std::uint64_t word = words::Load(p);
  std::uint64_t found = 0;
  for (const BytePair& pair : pairs)
    found |= words::EqualBytes(word, pair.First) &
             words::EqualBytes(words::Load(p + pair.Span), pair.Last);
  return words::Gather(found);
}
inline std::size_t CountBits(Plain, std::uint64_t bits) {
  std::size_t count = 0;
  for (; bits != 0; bits &= bits - 1) ++count;
  return count;
}

}  // namespace tolrep::plain_set
