/*
 * Each test loads 16 bytes, compares them at once into bytes of FFh or 00h, and packs their top
 * bits into a plain mask. Loads take any alignment, but all 16 bytes from p on must be readable,
 * and for pairs also the 16 that start Span further on.
 */
#pragma once
// The primitives of the byte scans with SSE2: 16 bytes at a time (see analysis/scan_set_plain.h).
#include <cstddef>
#include <cstdint>

#include "analysis/byte_pair.h"
#include "analysis/scan_set_target.h"

namespace tolrep::TOLREP_SET_SPACE {

#define TOLREP_SSE2 TOLREP_SET_TARGET("sse2")

struct Sse2 {
  static constexpr std::size_t Width = 16;
  static constexpr std::size_t MasksAhead = 1;
};

namespace sse2 {
TOLREP_SSE2 inline __m128i Load(const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
TOLREP_SSE2 inline __m128i Equal(__m128i bytes, char c) {
  return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c));
}
TOLREP_SSE2 inline std::uint64_t Bits(__m128i test) {
  // Only the low 16 bits can be set; the rest of the mask is zero.
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(test)));
}
}  // namespace sse2

TOLREP_SSE2 inline std::uint64_t EqualBits(Sse2, const char* p, char c) {
  return sse2::Bits(sse2::Equal(sse2::Load(p), c));
}
TOLREP_SSE2 inline std::uint64_t AnyOfBits(Sse2, const char* p, char a, char b, char c, char d) {
  const __m128i bytes = sse2::Load(p);
  return sse2::Bits(_mm_or_si128(_mm_or_si128(sse2::Equal(bytes, a), sse2::Equal(bytes, b)),
                                 _mm_or_si128(sse2::Equal(bytes, c), sse2::Equal(bytes, d))));
}
TOLREP_SSE2 inline std::uint64_t AtMostBits(Sse2, const char* p, char c) {
  const __m128i bytes = sse2::Load(p);
  // The unsigned minimum equals the byte exactly when the byte is c or below: with c = 0Dh, 0Ah
  // stays 0Ah and sets its bit, while 41h becomes 0Dh and does not.
  return sse2::Bits(_mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(c)), bytes));
}
template <std::size_t N>
TOLREP_SSE2 inline std::uint64_t PairBits(Sse2, const char* p, const BytePair (&pairs)[N]) {
  const __m128i bytes = sse2::Load(p);
  __m128i found = _mm_setzero_si128();
  // The second load is shifted by Span, so a pair whose last byte lies past this block still sets
  // the bit of its first byte.
  for (const BytePair& pair : pairs)
    found = _mm_or_si128(found, _mm_and_si128(sse2::Equal(bytes, pair.First),
                                              sse2::Equal(sse2::Load(p + pair.Span), pair.Last)));
  return sse2::Bits(found);
}
// SSE2 alone has no population count.
TOLREP_SSE2 inline std::size_t CountBits(Sse2, std::uint64_t bits) {
  std::size_t count = 0;
  // Each step clears the lowest set bit: 1011b, 1010b, 1000b, 0 counts 3.
  for (; bits != 0; bits &= bits - 1) ++count;
  return count;
}

#undef TOLREP_SSE2

}  // namespace tolrep::TOLREP_SET_SPACE
