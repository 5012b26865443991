#pragma once
// The quick test a CSV field of the log's text passes when it is written as it stands: bytes
// below 80h (no code page 437 glyph to convert) and none of comma, double quote, CR and LF (no
// quotes). Sixteen bytes are looked at in one step where the machine has SSE2 (eight in a word
// elsewhere); a field that fails it is written the careful way, which gives the same bytes for a
// field that needed no care after all.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TOLREP_PLAIN_BYTES_SSE2 1
#endif

namespace tolrep {

namespace plain_bytes {

inline constexpr std::uint64_t Ones = 0x0101010101010101u;
inline constexpr std::uint64_t Highs = 0x8080808080808080u;

// Not zero when a byte of word is zero (exact as to whether there is one, not as to which).
constexpr std::uint64_t AnyZeroByte(std::uint64_t word) { return (word - Ones) & ~word & Highs; }

// Not zero when a byte of word needs care, or is a control character below 20h (rare in a
// field, and taken the careful way, which gives the same field).
constexpr std::uint64_t CareBytes(std::uint64_t word) {
  return (word & Highs) | ((word - Ones * 0x20) & ~word & Highs) |
         AnyZeroByte(word ^ (Ones * ',')) | AnyZeroByte(word ^ (Ones * '"'));
}

inline std::uint64_t WordAt(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

inline std::uint32_t HalfWordAt(const char* at) {
  std::uint32_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

#if defined(TOLREP_PLAIN_BYTES_SSE2)
// Not zero when a byte of bytes needs care or is below 20h: as signed bytes, those from 80h
// up are below 20h too.
inline int CareBits(__m128i bytes) {
  const __m128i care = _mm_or_si128(
      _mm_cmplt_epi8(bytes, _mm_set1_epi8(0x20)),
      _mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(',')),
                   _mm_cmpeq_epi8(bytes, _mm_set1_epi8('"'))));
  return _mm_movemask_epi8(care);
}

inline __m128i Load16(const char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// Two runs of eight bytes in one vector.
inline __m128i Load8And8(const char* first, const char* second) {
  return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(first)),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(second)));
}
#endif

}  // namespace plain_bytes

// True when the size bytes at a and at b are the same; only those bytes are read.
[[gnu::always_inline]] inline bool SameBytes(const char* a, const char* b, std::size_t size) {
  using namespace plain_bytes;
#if defined(TOLREP_PLAIN_BYTES_SSE2)
  if (size >= 16) {
    const auto differ = [](const char* x, const char* y) {
      return _mm_movemask_epi8(_mm_cmpeq_epi8(Load16(x), Load16(y))) ^ 0xffff;
    };
    int differs = differ(a + size - 16, b + size - 16);
    for (; size > 16; a += 16, b += 16, size -= 16) differs |= differ(a, b);
    return differs == 0;
  }
#endif
  if (size >= 8) {
    std::uint64_t differs = WordAt(a + size - 8) ^ WordAt(b + size - 8);
    for (; size > 8; a += 8, b += 8, size -= 8) differs |= WordAt(a) ^ WordAt(b);
    return differs == 0;
  }
  if (size >= 4) {
    return ((HalfWordAt(a) ^ HalfWordAt(b)) | (HalfWordAt(a + size - 4) ^ HalfWordAt(b + size - 4))) == 0;
  }
  for (std::size_t i = 0; i < size; ++i) {
    if (a[i] != b[i]) return false;
  }
  return true;
}

// True when none of the size bytes at at needs care and none is a control character. Only
// those bytes are read, in pieces that may overlap.
inline bool IsPlainSpan(const char* at, std::size_t size) {
  using namespace plain_bytes;
#if defined(TOLREP_PLAIN_BYTES_SSE2)
  if (size >= 16) {
    int care = CareBits(Load16(at + size - 16));
    for (; size > 16; at += 16, size -= 16) care |= CareBits(Load16(at));
    return care == 0;
  }
  if (size >= 8) return CareBits(Load8And8(at, at + size - 8)) == 0;
#else
  if (size >= 8) {
    std::uint64_t care = CareBytes(WordAt(at + size - 8));
    for (; size > 8; at += 8, size -= 8) care |= CareBytes(WordAt(at));
    return care == 0;
  }
#endif
  std::uint64_t word;
  if (size >= 4) {
    word = HalfWordAt(at) | std::uint64_t{HalfWordAt(at + size - 4)} << 32;
  } else {
    // One to three bytes (zero: none), each of them in a byte of the word of its own.
    word = Ones * 'a';
    for (std::size_t i = 0; i < size; ++i) {
      word = (word << 8) | static_cast<unsigned char>(at[i]);
    }
  }
  return CareBytes(word) == 0;
}

// A text field of a row made in one piece holds at most this many bytes.
inline constexpr std::size_t PlainFieldMost = 32;

// A spreadsheet takes a field that begins so for a formula.
inline bool LooksLikeFormula(char first) {
  return first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' ||
         first == '\r';
}

// A text field from the log that stands in its row as it is: it needs neither conversion,
// quotes nor an apostrophe, and is short enough for a row made in one piece.
inline bool IsPlainField(std::string_view text) {
  return text.empty() || (text.size() <= PlainFieldMost && !LooksLikeFormula(text.front()) &&
                          IsPlainSpan(text.data(), text.size()));
}

}  // namespace tolrep
