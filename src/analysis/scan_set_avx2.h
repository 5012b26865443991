#pragma once
// The primitives of the byte scans with AVX2: 32 bytes at a time (see analysis/scan_set_plain.h).
#include <cstddef>
#include <cstdint>

#include "analysis/scan_set_target.h"

namespace tolrep::TOLREP_SET_SPACE {

#define TOLREP_AVX2 TOLREP_SET_TARGET("avx2,popcnt,bmi,bmi2")

struct Avx2 {
  static constexpr std::size_t Width = 32;
  static constexpr std::size_t MasksAhead = 1;
};

TOLREP_AVX2 inline __m256i Load(Avx2, const char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
TOLREP_AVX2 inline __m256i Equal(Avx2, __m256i bytes, char c) {
  return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c));
}
TOLREP_AVX2 inline __m256i AtMost(Avx2, __m256i bytes, char c) {
  return _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, _mm256_set1_epi8(c)), bytes);
}
TOLREP_AVX2 inline __m256i EqualWhere(Avx2 set, __m256i where, __m256i bytes, char c) {
  return _mm256_and_si256(where, Equal(set, bytes, c));
}
TOLREP_AVX2 inline __m256i Either(Avx2, __m256i a, __m256i b) {
  return _mm256_or_si256(a, b);
}
TOLREP_AVX2 inline std::uint64_t Bits(Avx2, __m256i test) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(test)));
}
TOLREP_AVX2 inline std::size_t CountBits(Avx2, std::uint64_t bits) {
  return static_cast<std::size_t>(__builtin_popcountll(bits));
}

#undef TOLREP_AVX2

}  // namespace tolrep::TOLREP_SET_SPACE
