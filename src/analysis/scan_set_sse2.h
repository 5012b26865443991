#pragma once
// The primitives of the byte scans with SSE2: 16 bytes at a time (see analysis/scan_set_plain.h).
#include <cstddef>
#include <cstdint>

#include "analysis/scan_set_target.h"

namespace tolrep::TOLREP_SET_SPACE {

#define TOLREP_SSE2 TOLREP_SET_TARGET("sse2")

struct Sse2 {
  static constexpr std::size_t Width = 16;
  static constexpr std::size_t MasksAhead = 1;
};

TOLREP_SSE2 inline __m128i Load(Sse2, const char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
TOLREP_SSE2 inline __m128i Equal(Sse2, __m128i bytes, char c) {
  return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c));
}
TOLREP_SSE2 inline __m128i AtMost(Sse2, __m128i bytes, char c) {
  return _mm_cmpeq_epi8(_mm_min_epu8(bytes, _mm_set1_epi8(c)), bytes);
}
TOLREP_SSE2 inline __m128i EqualWhere(Sse2 set, __m128i where, __m128i bytes, char c) {
  return _mm_and_si128(where, Equal(set, bytes, c));
}
TOLREP_SSE2 inline __m128i Either(Sse2, __m128i a, __m128i b) {
  return _mm_or_si128(a, b);
}
TOLREP_SSE2 inline std::uint64_t Bits(Sse2, __m128i test) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(test)));
}
// SSE2 alone has no population count.
TOLREP_SSE2 inline std::size_t CountBits(Sse2, std::uint64_t bits) {
  std::size_t count = 0;
  for (; bits != 0; bits &= bits - 1) ++count;
  return count;
}

#undef TOLREP_SSE2

}  // namespace tolrep::TOLREP_SET_SPACE
