#pragma once
// The primitives of the byte scans with AVX2: 32 bytes at a time (see analysis/scan_set_plain.h).
#include <cstddef>
#include <cstdint>

#include "analysis/byte_pair.h"
#include "analysis/scan_set_target.h"

namespace tolrep::TOLREP_SET_SPACE {

#define TOLREP_AVX2 TOLREP_SET_TARGET("avx2,popcnt,bmi,bmi2")

struct HeldAvx2Byte {
  __m256i Bytes;
};

struct Avx2 {
  using HeldByte = HeldAvx2Byte;
  static constexpr std::size_t Width = 32;
  static constexpr std::size_t MasksAhead = 1;
};

namespace avx2 {
TOLREP_AVX2 inline __m256i Load(const char* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
TOLREP_AVX2 inline __m256i Equal(__m256i bytes, char c) {
  return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c));
}
TOLREP_AVX2 inline std::uint64_t Bits(__m256i test) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(test)));
}
}  // namespace avx2

// c in every byte of a vector that the compiler keeps (in a register where one is free) rather
// than builds again at each use: the mask builder holds its bytes so across a pass's chunks.
TOLREP_AVX2 inline void HoldByte(Avx2, char c, HeldAvx2Byte& held) {
  held.Bytes = _mm256_set1_epi8(c);
#if !defined(TOLREP_EMULATED_SCANS)
  asm("" : "+x"(held.Bytes));
#endif
}
TOLREP_AVX2 inline std::uint64_t EqualBits(Avx2, const char* p, const HeldAvx2Byte& c) {
  return avx2::Bits(_mm256_cmpeq_epi8(avx2::Load(p), c.Bytes));
}
TOLREP_AVX2 inline std::uint64_t EqualBits(Avx2, const char* p, char c) {
  return avx2::Bits(avx2::Equal(avx2::Load(p), c));
}
TOLREP_AVX2 inline std::uint64_t AnyOfBits(Avx2, const char* p, char a, char b, char c, char d) {
  const __m256i bytes = avx2::Load(p);
  return avx2::Bits(_mm256_or_si256(_mm256_or_si256(avx2::Equal(bytes, a), avx2::Equal(bytes, b)),
                                    _mm256_or_si256(avx2::Equal(bytes, c), avx2::Equal(bytes, d))));
}
TOLREP_AVX2 inline std::uint64_t AtMostBits(Avx2, const char* p, const HeldAvx2Byte& c) {
  const __m256i bytes = avx2::Load(p);
  return avx2::Bits(_mm256_cmpeq_epi8(_mm256_min_epu8(bytes, c.Bytes), bytes));
}
template <std::size_t N>
TOLREP_AVX2 inline std::uint64_t PairBits(Avx2, const char* p,
                                          const BytePairOf<HeldAvx2Byte> (&pairs)[N]) {
  const __m256i bytes = avx2::Load(p);
  __m256i found = _mm256_setzero_si256();
  for (const BytePairOf<HeldAvx2Byte>& pair : pairs)
    found = _mm256_or_si256(
        found, _mm256_and_si256(_mm256_cmpeq_epi8(bytes, pair.First.Bytes),
                                _mm256_cmpeq_epi8(avx2::Load(p + pair.Span), pair.Last.Bytes)));
  return avx2::Bits(found);
}
TOLREP_AVX2 inline std::size_t CountBits(Avx2, std::uint64_t bits) {
  return static_cast<std::size_t>(__builtin_popcountll(bits));
}

#undef TOLREP_AVX2

}  // namespace tolrep::TOLREP_SET_SPACE
