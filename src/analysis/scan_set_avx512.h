#pragma once
// The primitives of the byte scans with AVX-512 (F and BW): 64 bytes at a time, the tests
// straight into mask registers (see analysis/scan_set_plain.h).
#include <cstddef>
#include <cstdint>

#include "analysis/byte_pair.h"
#include "analysis/scan_set_target.h"

namespace tolrep::TOLREP_SET_SPACE {

#define TOLREP_AVX512 TOLREP_SET_TARGET("avx512f,avx512bw,avx2,popcnt,bmi,bmi2")

struct Avx512 {
  static constexpr std::size_t Width = 64;
  // With the tests in mask registers, the walk has the room to find masks two chunks ahead.
  static constexpr std::size_t MasksAhead = 2;
};

namespace avx512 {
TOLREP_AVX512 inline __m512i Load(const char* p) {
  return _mm512_loadu_si512(p);
}
TOLREP_AVX512 inline std::uint64_t Equal(__m512i bytes, char c) {
  return _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(c));
}
}  // namespace avx512

TOLREP_AVX512 inline std::uint64_t EqualBits(Avx512, const char* p, char c) {
  return avx512::Equal(avx512::Load(p), c);
}
TOLREP_AVX512 inline std::uint64_t AnyOfBits(Avx512, const char* p, char a, char b, char c,
                                             char d) {
  const __m512i bytes = avx512::Load(p);
  return avx512::Equal(bytes, a) | avx512::Equal(bytes, b) | avx512::Equal(bytes, c) |
         avx512::Equal(bytes, d);
}
TOLREP_AVX512 inline std::uint64_t AtMostBits(Avx512, const char* p, char c) {
  return _mm512_cmple_epu8_mask(avx512::Load(p), _mm512_set1_epi8(c));
}
template <std::size_t N>
TOLREP_AVX512 inline std::uint64_t PairBits(Avx512, const char* p, const BytePair (&pairs)[N]) {
  const __m512i bytes = avx512::Load(p);
  std::uint64_t found = 0;
  for (const BytePair& pair : pairs)
    found |= _mm512_mask_cmpeq_epi8_mask(avx512::Equal(bytes, pair.First),
                                         avx512::Load(p + pair.Span), _mm512_set1_epi8(pair.Last));
  return found;
}
TOLREP_AVX512 inline std::size_t CountBits(Avx512, std::uint64_t bits) {
  return static_cast<std::size_t>(__builtin_popcountll(bits));
}

#undef TOLREP_AVX512

}  // namespace tolrep::TOLREP_SET_SPACE
