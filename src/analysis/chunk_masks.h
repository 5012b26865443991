#pragma once
// The byte scans' searches and the line pass's mask builder, written once over the primitives
// of a set (analysis/scan_set_plain.h and its siblings): a path is one set's tag handed in.
// Included only by the files that compile the paths (analysis/byte_scan.cpp and the emulated
// paths of the tests), where an entry function with the set's target inlines all of it.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>

#include "analysis/log_reader.h"
#include "analysis/markers.h"
#include "text/text_rules.h"

namespace tolrep {

inline constexpr std::size_t ChunkBytes = 64;
inline constexpr std::size_t ChunkReadPast = 16;  // bytes the mask builder reads past a chunk
inline constexpr char LowestHighByte = 0x1b;      // the bytes below it are the LowBytes

// Which markers the pass looks for: bit k for MarkerKind k.
using MarkerSet = unsigned;
constexpr MarkerSet MarkerBit(MarkerKind kind) {
  return MarkerSet{1} << static_cast<unsigned>(kind);
}

// What 64 bytes of a log hold, bit i standing for byte i.
struct ChunkMasks {
  std::uint64_t LineEnds = 0;      // a CR
  std::uint64_t LineFeedEnds = 0;  // a CR with an LF right after it
  std::uint64_t LowBytes = 0;      // 1Ah or below: CR, LF, NUL and Ctrl-Z among them
  // A marker's first byte with its last byte in place, by kind; zero for kinds not looked for.
  std::uint64_t Candidates[MarkerKinds] = {};
};

namespace masks {

template <std::size_t Kind>
constexpr std::size_t SpanOf = LineMarkerTexts[Kind].size() - 1;

template <class Set>
[[gnu::always_inline]] inline auto LineBytesOf(Set set, auto bytes) {
  return Either(set, Either(set, Equal(set, bytes, '\r'), Equal(set, bytes, '\n')),
                Either(set, Equal(set, bytes, '\0'), Equal(set, bytes, EndOfFileMark)));
}

// The bits of test over the 64 bytes from p on, built Width bytes at a time.
template <class Set, class Test>
[[gnu::always_inline]] inline std::uint64_t Bits64(Set set, const char* p, Test test) {
  std::uint64_t bits = 0;
  for (std::size_t part = 0; part < ChunkBytes / Set::Width; ++part)
    bits |= Bits(set, test(Load(set, p + part * Set::Width))) << (part * Set::Width);
  return bits;
}

}  // namespace masks

// The ChunkMasks of the 64 bytes from p on, reading up to ChunkReadPast bytes past them; the
// marker candidates of the kinds in Looked, whose first bytes must differ.
template <MarkerSet Looked, class Set>
[[gnu::always_inline]] inline ChunkMasks FindChunkMasks(Set set, const char* p) {
  ChunkMasks found;
  for (std::size_t part = 0; part < ChunkBytes / Set::Width; ++part) {
    const char* const at = p + part * Set::Width;
    const std::size_t shift = part * Set::Width;
    const auto bytes = Load(set, at);
    const auto returns = Equal(set, bytes, '\r');
    found.LineEnds |= Bits(set, returns) << shift;
    found.LineFeedEnds |= Bits(set, EqualWhere(set, returns, Load(set, at + 1), '\n')) << shift;
    found.LowBytes |= Bits(set, AtMost(set, bytes, LowestHighByte - 1)) << shift;
    [&]<std::size_t... Kind>(std::index_sequence<Kind...>) {
      (
          [&] {
            if constexpr ((Looked & MarkerBit(MarkerKind{Kind})) != 0) {
              constexpr std::string_view marker = LineMarkerTexts[Kind];
              static_assert(masks::SpanOf<Kind> < ChunkReadPast);
              found.Candidates[Kind] |=
                  Bits(set, EqualWhere(set, Equal(set, bytes, marker.front()),
                                       Load(set, at + masks::SpanOf<Kind>), marker.back()))
                  << shift;
            }
          }(),
          ...);
    }(std::make_index_sequence<MarkerKinds>{});
  }
  return found;
}

// The first byte in [p, end) that is CR, LF, NUL or Ctrl-Z, or end.
template <class Set>
[[gnu::always_inline]] inline const char* FindLineByteWith(Set set, const char* p,
                                                           const char* end) {
  if constexpr (Set::Width > 1) {
    while (end - p >= static_cast<std::ptrdiff_t>(ChunkBytes)) {
      const std::uint64_t found =
          masks::Bits64(set, p, [set](auto bytes) { return masks::LineBytesOf(set, bytes); });
      if (found != 0) return p + __builtin_ctzll(found);
      p += ChunkBytes;
    }
  }
  while (end - p >= static_cast<std::ptrdiff_t>(Set::Width)) {
    const std::uint64_t found = Bits(set, masks::LineBytesOf(set, Load(set, p)));
    if (found != 0) return p + __builtin_ctzll(found);
    p += Set::Width;
  }
  while (p != end && !IsLineByte(*p)) ++p;
  return p;
}

// The first byte in [p, end) that is not NUL, or end.
template <class Set>
[[gnu::always_inline]] inline const char* SkipNulsWith(Set set, const char* p, const char* end) {
  constexpr std::uint64_t all = Set::Width == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << Set::Width) - 1;
  while (end - p >= static_cast<std::ptrdiff_t>(Set::Width)) {
    const std::uint64_t nul = Bits(set, Equal(set, Load(set, p), '\0'));
    if (nul != all) return p + __builtin_ctzll(~nul);
    p += Set::Width;
  }
  while (p != end && *p == '\0') ++p;
  return p;
}

// The first byte in [p, end) that equals a, b or c, or end.
template <class Set>
[[gnu::always_inline]] inline const char* FindAnyOfWith(Set set, const char* p, const char* end,
                                                        char a, char b, char c) {
  while (end - p >= static_cast<std::ptrdiff_t>(Set::Width)) {
    const auto bytes = Load(set, p);
    const std::uint64_t found = Bits(
        set, Either(set, Either(set, Equal(set, bytes, a), Equal(set, bytes, b)), Equal(set, bytes, c)));
    if (found != 0) return p + __builtin_ctzll(found);
    p += Set::Width;
  }
  while (p != end && *p != a && *p != b && *p != c) ++p;
  return p;
}

}  // namespace tolrep
