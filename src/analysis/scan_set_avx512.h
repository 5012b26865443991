#pragma once
// The primitives of the byte scans with AVX-512 (F and BW): 64 bytes at a time, the tests
// straight into mask registers (see analysis/scan_set_plain.h).
#include <cstddef>
#include <cstdint>

#include "analysis/scan_set_target.h"

namespace tolrep::TOLREP_SET_SPACE {

#define TOLREP_AVX512 TOLREP_SET_TARGET("avx512f,avx512bw,avx2,popcnt,bmi,bmi2")

struct Avx512 {
  static constexpr std::size_t Width = 64;
  // With the tests in mask registers, the walk has the room to find masks two chunks ahead.
  static constexpr std::size_t MasksAhead = 2;
};

TOLREP_AVX512 inline __m512i Load(Avx512, const char* p) {
  return _mm512_loadu_si512(p);
}
TOLREP_AVX512 inline std::uint64_t Equal(Avx512, __m512i bytes, char c) {
  return _mm512_cmpeq_epi8_mask(bytes, _mm512_set1_epi8(c));
}
TOLREP_AVX512 inline std::uint64_t AtMost(Avx512, __m512i bytes, char c) {
  return _mm512_cmple_epu8_mask(bytes, _mm512_set1_epi8(c));
}
TOLREP_AVX512 inline std::uint64_t EqualWhere(Avx512, std::uint64_t where, __m512i bytes, char c) {
  return _mm512_mask_cmpeq_epi8_mask(where, bytes, _mm512_set1_epi8(c));
}
TOLREP_AVX512 inline std::uint64_t Either(Avx512, std::uint64_t a, std::uint64_t b) {
  return a | b;
}
TOLREP_AVX512 inline std::uint64_t Bits(Avx512, std::uint64_t test) {
  return test;
}
TOLREP_AVX512 inline std::size_t CountBits(Avx512, std::uint64_t bits) {
  return static_cast<std::size_t>(__builtin_popcountll(bits));
}

#undef TOLREP_AVX512

}  // namespace tolrep::TOLREP_SET_SPACE
