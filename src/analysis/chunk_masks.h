#pragma once
// The byte scans' searches and the line pass's mask builder, written once over the primitives
// of a set (analysis/scan_set_plain.h and its siblings): a path is one set's tag handed in.
// Included only by the files that compile the paths (analysis/byte_scan.cpp, and
// analysis/emulated_scans.cpp for the tests), where an entry function with the set's target
// inlines all of it.
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>
#include <type_traits>
#include <utility>

#include "analysis/byte_pair.h"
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
  // The first byte of a marker looked for, with the marker's last byte in place (the first
  // byte tells which marker it may be).
  std::uint64_t MarkerStarts = 0;
};

namespace masks {

template <std::size_t N>
struct PairList {
  BytePair Pairs[N];
};

// The first and last bytes of the markers in Looked.
template <MarkerSet Looked>
inline constexpr auto MarkerPairs = [] {
  PairList<static_cast<std::size_t>(__builtin_popcount(Looked))> list{};
  std::size_t at = 0;
  for (std::size_t kind = 0; kind < MarkerKinds; ++kind) {
    const std::string_view marker = LineMarkerTexts[kind];
    if ((Looked >> kind & 1) != 0)
      list.Pairs[at++] = {marker.front(), marker.size() - 1, marker.back()};
  }
  return list;
}();

template <std::size_t N>
constexpr bool WithinReadPast(const BytePair (&pairs)[N]) {
  for (const BytePair& pair : pairs)
    if (pair.Span >= ChunkReadPast) return false;
  return true;
}

inline constexpr BytePair CrLf[] = {{'\r', 1, '\n'}};

template <class Set>
[[gnu::always_inline]] inline std::uint64_t LineByteBits(Set set, const char* p) {
  return AnyOfBits(set, p, '\r', '\n', '\0', EndOfFileMark);
}

}  // namespace masks

namespace masks {

// c as the set compares with it: held in a vector by a set that supplies HoldByte (made once
// per pass, not in every chunk), a char for the others.
template <class Set>
struct HeldByteType {
  using Type = char;
};
template <class Set>
  requires requires(Set set, typename Set::HeldByte held) { HoldByte(set, 'a', held); }
struct HeldByteType<Set> {
  using Type = typename Set::HeldByte;
};
template <class Set>
using HeldByteOf = typename HeldByteType<Set>::Type;

template <class Set>
[[gnu::always_inline]] inline void HoldOne(Set set, char c, HeldByteOf<Set>& held) {
  if constexpr (std::is_same_v<HeldByteOf<Set>, char>)
    held = c;
  else
    HoldByte(set, c, held);
}

template <class Set>
[[gnu::always_inline]] inline void HoldPair(Set set, BytePair pair,
                                            BytePairOf<HeldByteOf<Set>>& held) {
  HoldOne(set, pair.First, held.First);
  held.Span = pair.Span;
  HoldOne(set, pair.Last, held.Last);
}

}  // namespace masks

// The bytes FindChunkMasks compares with, made once for a pass by HoldMaskBytes.
template <MarkerSet Looked, class Set>
struct MaskBytes {
  using Byte = masks::HeldByteOf<Set>;
  Byte LineEnd{};
  Byte HighestLow{};
  BytePairOf<Byte> CrLf[1];
  BytePairOf<Byte> MarkerPairs[std::size(masks::MarkerPairs<Looked>.Pairs)];
};

template <MarkerSet Looked, class Set>
[[gnu::always_inline]] inline void HoldMaskBytes(Set set, MaskBytes<Looked, Set>& bytes) {
  masks::HoldOne(set, '\r', bytes.LineEnd);
  masks::HoldOne(set, LowestHighByte - 1, bytes.HighestLow);
  masks::HoldPair(set, masks::CrLf[0], bytes.CrLf[0]);
  for (std::size_t i = 0; i < std::size(bytes.MarkerPairs); ++i)
    masks::HoldPair(set, masks::MarkerPairs<Looked>.Pairs[i], bytes.MarkerPairs[i]);
}

// The ChunkMasks of the 64 bytes from p on, reading up to ChunkReadPast bytes past them; the
// marker starts of the kinds in Looked, whose bytes HoldMaskBytes made.
template <MarkerSet Looked, class Set>
[[gnu::always_inline]] inline ChunkMasks FindChunkMasks(Set set, const char* p,
                                                        const MaskBytes<Looked, Set>& bytes) {
  static_assert(masks::WithinReadPast(masks::MarkerPairs<Looked>.Pairs));
  ChunkMasks found;
  for (std::size_t part = 0; part < ChunkBytes / Set::Width; ++part) {
    const char* const at = p + part * Set::Width;
    const std::size_t shift = part * Set::Width;
    found.LineEnds |= EqualBits(set, at, bytes.LineEnd) << shift;
    found.LineFeedEnds |= PairBits(set, at, bytes.CrLf) << shift;
    found.LowBytes |= AtMostBits(set, at, bytes.HighestLow) << shift;
    found.MarkerStarts |= PairBits(set, at, bytes.MarkerPairs) << shift;
  }
  return found;
}

namespace masks {

// The bits of the last Width bytes before end, from p on, bit 0 for p: one more step that
// overlaps the bytes before p, where a range of begin to end holds at least Width bytes (so
// nothing before begin is read); false where it does not.
template <class Set, class Bits>
[[gnu::always_inline]] inline bool LastStepBits(const char* begin, const char* p, const char* end,
                                                Bits bits, std::uint64_t& found) {
  if (end - begin < static_cast<std::ptrdiff_t>(Set::Width)) return false;
  const char* const last = end - Set::Width;
  found = bits(last) >> (p - last);
  return true;
}

}  // namespace masks

// The first byte in [p, end) that is CR, LF, NUL or Ctrl-Z, or end.
template <class Set>
[[gnu::always_inline]] inline const char* FindLineByteWith(Set set, const char* p,
                                                           const char* end) {
  const char* const begin = p;
  if constexpr (Set::Width < ChunkBytes) {
    // Lines are longer than a vector: a chunk's bits at a time.
    while (end - p >= static_cast<std::ptrdiff_t>(ChunkBytes)) {
      std::uint64_t found = 0;
      for (std::size_t part = 0; part < ChunkBytes / Set::Width; ++part)
        found |= masks::LineByteBits(set, p + part * Set::Width) << (part * Set::Width);
      if (found != 0) return p + __builtin_ctzll(found);
      p += ChunkBytes;
    }
  }
  while (end - p >= static_cast<std::ptrdiff_t>(Set::Width)) {
    const std::uint64_t found = masks::LineByteBits(set, p);
    if (found != 0) return p + __builtin_ctzll(found);
    p += Set::Width;
  }
  std::uint64_t found = 0;
  if (p != end &&
      masks::LastStepBits<Set>(
          begin, p, end, [set](const char* at) { return masks::LineByteBits(set, at); }, found))
    return found != 0 ? p + __builtin_ctzll(found) : end;
  while (p != end && !IsLineByte(*p)) ++p;
  return p;
}

// The first byte in [p, end) that is not NUL, or end.
template <class Set>
[[gnu::always_inline]] inline const char* SkipNulsWith(Set set, const char* p, const char* end) {
  constexpr std::uint64_t all =
      Set::Width == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << Set::Width) - 1;
  while (end - p >= static_cast<std::ptrdiff_t>(Set::Width)) {
    const std::uint64_t nul = EqualBits(set, p, '\0');
    if (nul != all) return p + __builtin_ctzll(~nul);
    p += Set::Width;
  }
  while (p != end && *p == '\0') ++p;
  return p;
}

}  // namespace tolrep
