#pragma once
// How PassLines walks the bits of the chunk masks, written once for every processor path: a
// path hands in its primitive set (analysis/scan_set_plain.h), whose masks FindChunkMasks
// builds (analysis/chunk_masks.h). Included only by the files that compile the paths.
//
// A CR ends a line, and takes the LF right after it; any other byte of the line rules (an LF
// of its own, NUL, Ctrl-Z, or a CR whose next byte lies beyond the range) stops the pass at
// the start of its line. A marker's first and last bytes in place are compared in full. The bytes
// near the end of the range are copied into a zeroed buffer first, so nothing outside the range is
// read.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "analysis/call_search.h"
#include "analysis/chunk_masks.h"
#include "analysis/line_pass.h"
#include "analysis/log_reader.h"
#include "analysis/markers.h"
#include "text/text_rules.h"

namespace tolrep {

// The markers a pass looks for: the usual three, or with ListsAnyNumber the number lead-in in
// place of the number marker (which is then found where the lead-in is).
inline constexpr MarkerSet UsualPassMarkers = MarkerBit(MarkerKind::Connection) |
                                              MarkerBit(MarkerKind::Number) |
                                              MarkerBit(MarkerKind::Elapsed);
inline constexpr MarkerSet AnyNumberPassMarkers = MarkerBit(MarkerKind::Connection) |
                                                  MarkerBit(MarkerKind::Elapsed) |
                                                  MarkerBit(MarkerKind::AnyNumber);

namespace walk {

constexpr std::size_t MaxPassBytes = std::size_t{1} << 30;  // offsets fit 32 bits

inline std::uint64_t Below(unsigned bit) {
  return (std::uint64_t{1} << bit) - 1;
}

inline unsigned LowestBit(std::uint64_t bits) {
  return static_cast<unsigned>(__builtin_ctzll(bits));
}

inline unsigned HighestBit(std::uint64_t bits) {
  return 63u - static_cast<unsigned>(__builtin_clzll(bits));
}

// A marker compared as two eight-byte words, from its first byte and from its seventh, each
// under a mask of the bytes the marker has there; the words are made from the marker's
// bytes, so the comparison holds on a processor of either byte order.
struct MarkerWords {
  std::uint64_t First = 0, FirstMask = 0, Second = 0, SecondMask = 0;
};

constexpr std::size_t SecondWordAt = 6;
constexpr std::size_t LongestMarker = SecondWordAt + 8;

struct EightBytes {
  char Bytes[8];
};

constexpr std::uint64_t WordOf(std::string_view text, std::size_t from, bool mask) {
  EightBytes eight{};
  for (std::size_t i = 0; i < 8 && from + i < text.size(); ++i)
    eight.Bytes[i] = mask ? '\xff' : text[from + i];
  return std::bit_cast<std::uint64_t>(eight);
}

constexpr MarkerWords WordsOf(std::string_view marker) {
  return {WordOf(marker, 0, false), WordOf(marker, 0, true), WordOf(marker, SecondWordAt, false),
          WordOf(marker, SecondWordAt, true)};
}

template <std::size_t... Kind>
constexpr bool AllFitTwoWords(std::index_sequence<Kind...>) {
  return ((LineMarkerTexts[Kind].size() <= LongestMarker) && ...);
}
static_assert(AllFitTwoWords(std::make_index_sequence<MarkerKinds>{}));
static_assert(LongestMarker <= ChunkReadPast);

template <std::size_t... Kind>
constexpr auto WordsOfAll(std::index_sequence<Kind...>) {
  return std::array<MarkerWords, MarkerKinds>{WordsOf(LineMarkerTexts[Kind])...};
}
inline constexpr std::array<MarkerWords, MarkerKinds> AllMarkerWords =
    WordsOfAll(std::make_index_sequence<MarkerKinds>{});

// True when the marker of kind starts at p; reads p[0, LongestMarker).
inline bool MarkerStartsAt(const char* p, std::size_t kind) {
  std::uint64_t first = 0, second = 0;
  std::memcpy(&first, p, 8);
  std::memcpy(&second, p + SecondWordAt, 8);
  const MarkerWords& marker = AllMarkerWords[kind];
  return (((first & marker.FirstMask) ^ marker.First) |
          ((second & marker.SecondMask) ^ marker.Second)) == 0;
}

// The kinds a pass looking for Looked finds: those looked for, and those that extend one of
// them (found where it is).
template <MarkerSet Looked>
constexpr bool ExtendsLooked(std::size_t kind) {
  if ((Looked >> kind & 1) != 0) return false;
  for (std::size_t other = 0; other < MarkerKinds; ++other)
    if ((Looked >> other & 1) != 0 && LineMarkerTexts[kind].starts_with(LineMarkerTexts[other]))
      return true;
  return false;
}

template <MarkerSet Looked>
constexpr bool FirstBytesDiffer() {
  for (std::size_t a = 0; a < MarkerKinds; ++a)
    for (std::size_t b = a + 1; b < MarkerKinds; ++b)
      if ((Looked >> a & 1) != 0 && (Looked >> b & 1) != 0 &&
          LineMarkerTexts[a][0] == LineMarkerTexts[b][0])
        return false;
  return true;
}

// The kind looked for whose marker starts with the byte c (the first bytes of the kinds looked
// for differ), where c is one of them.
template <MarkerSet Looked>
inline std::size_t KindStartingWith(char c) {
  std::size_t kind = 0;
  for (std::size_t k = 0; k < MarkerKinds; ++k)
    if ((Looked >> k & 1) != 0 && c == LineMarkerTexts[k][0]) kind = k;
  return kind;
}

// For each kind looked for, the kinds found where it is (bit k for kind k).
template <MarkerSet Looked>
inline constexpr std::array<MarkerSet, MarkerKinds> ExtensionsOf = [] {
  std::array<MarkerSet, MarkerKinds> extensions{};
  for (std::size_t kind = 0; kind < MarkerKinds; ++kind)
    for (std::size_t other = 0; other < MarkerKinds; ++other)
      if (ExtendsLooked<Looked>(other) && LineMarkerTexts[other].starts_with(LineMarkerTexts[kind]))
        extensions[kind] |= MarkerSet{1} << other;
  return extensions;
}();

// The markers of a line holding only the marker of kind, by kind.
inline constexpr std::array<LineMarkers, MarkerKinds> OnlyMarkerOf = [] {
  std::array<LineMarkers, MarkerKinds> only{};
  for (std::size_t kind = 0; kind < MarkerKinds; ++kind)
    MarkerOf(only[kind], MarkerKind{static_cast<unsigned>(kind)}) = true;
  return only;
}();

// The markers of the candidate of kind at p, found in full; none when it is not one.
template <MarkerSet Looked>
inline LineMarkers MarkersAt(const char* p, std::size_t kind) {
  if (!MarkerStartsAt(p, kind)) return {};
  LineMarkers found = OnlyMarkerOf[kind];
  for (MarkerSet more = ExtensionsOf<Looked>[kind]; more != 0; more &= more - 1) {
    const auto other = static_cast<unsigned>(__builtin_ctz(more));
    MarkerOf(found, MarkerKind{other}) = MarkerStartsAt(p, other);
  }
  return found;
}

inline bool AnyOf(const LineMarkers& markers) {
  return markers.Connection || markers.Number || markers.Elapsed || markers.AnyNumber;
}

inline void AddMarkers(LineMarkers& to, const LineMarkers& from) {
  to.Connection = to.Connection || from.Connection;
  to.Number = to.Number || from.Number;
  to.Elapsed = to.Elapsed || from.Elapsed;
  to.AnyNumber = to.AnyNumber || from.AnyNumber;
}

struct WalkState {
  std::size_t LineStart = 0;    // offset where the line being read starts
  std::uint64_t PairCarry = 0;  // bit 0: the next chunk's first byte is the LF of a CR LF
  bool LastEndPending = false;  // the last mark's line goes on past the chunks seen
  std::size_t LastMarkIndex = ~std::size_t{0};  // the last mark's Index
  bool Stopped = false;                         // at a line that is not taken; Stop is LineStart
  bool Full = false;                            // at a marked line too many; Lines and Stop are set
  bool SearchBeforeLast = false;   // a call search may run at the last mark's line (or the first)
  bool SearchBeforeFormer = true;  // ... at the line of the mark before the last (if unknown)
};

// Whether a call search may run at the line of index, the last mark's line or one after it.
inline bool SearchMayRunAt(const LinePass& pass, const WalkState& state, std::size_t index) {
  if (pass.MarkCount == 0 || index == state.LastMarkIndex) return state.SearchBeforeLast;
  const PassMark& last = pass.Marks[pass.MarkCount - 1];
  return SearchMayRunAfter(last.Markers, state.SearchBeforeLast,
                           last.End - last.Start > MaxTextLength);
}

// Outside a call search the scan only keeps a connection line until the next one: a mark of a
// connection line (without a number marker) is dropped when the mark after it, a whole line
// within the text limit, holds a connection marker too.
inline void DropOverwrittenConnection(LinePass& pass, WalkState& state) {
  if (pass.MarkCount < 2 || state.SearchBeforeFormer) return;
  PassMark& former = pass.Marks[pass.MarkCount - 2];
  const PassMark& last = pass.Marks[pass.MarkCount - 1];
  if (!former.Markers.Connection || former.Markers.Number || former.Markers.AnyNumber ||
      !last.Markers.Connection || last.End - last.Start > MaxTextLength)
    return;
  former = last;
  --pass.MarkCount;
  state.SearchBeforeFormer = true;
}

// Where the line after the line end at bit starts.
inline std::size_t NextLineAt(std::size_t offset, unsigned bit, std::uint64_t feeds) {
  return offset + bit + 1 + static_cast<std::size_t>(feeds >> bit & 1);
}

// The marks of one chunk's marker bytes (the slower part of a chunk).
template <MarkerSet Looked, class Set>
[[gnu::always_inline]] inline void TakeMarkers(Set set, LinePass& pass, WalkState& state,
                                               const char* data, std::size_t offset,
                                               std::uint64_t ends, std::uint64_t feeds,
                                               std::uint64_t markers) {
  constexpr auto elapsed = static_cast<std::size_t>(MarkerKind::Elapsed);
  for (; markers != 0; markers &= markers - 1) {
    const unsigned bit = LowestBit(markers);
    const std::size_t kind = KindStartingWith<Looked>(data[bit]);
    const std::uint64_t before = ends & Below(bit);
    const std::size_t index = pass.Lines + CountBits(set, before);
    if (kind == elapsed && pass.ElapsedInSearchOnly && !SearchMayRunAt(pass, state, index))
      continue;
    const LineMarkers found = MarkersAt<Looked>(data + bit, kind);
    if (!AnyOf(found)) continue;
    if (index == state.LastMarkIndex) {
      AddMarkers(pass.Marks[pass.MarkCount - 1].Markers, found);
      continue;
    }
    const std::size_t start =
        before != 0 ? NextLineAt(offset, HighestBit(before), feeds) : state.LineStart;
    const bool search = SearchMayRunAt(pass, state, index);
    if (pass.ElapsedInSearchOnly) DropOverwrittenConnection(pass, state);
    if (pass.MarkCount == PassMarkLimit) {
      pass.Lines = index;
      pass.Stop = start;
      pass.SearchAtStop = search;
      state.Full = true;
      return;
    }
    state.SearchBeforeFormer = state.SearchBeforeLast;
    state.SearchBeforeLast = search;
    const std::uint64_t after = bit == 63 ? 0 : ends >> (bit + 1);
    PassMark& mark = pass.Marks[pass.MarkCount++];
    mark.Start = static_cast<std::uint32_t>(start);
    mark.End = after != 0 ? static_cast<std::uint32_t>(offset + bit + 1 + LowestBit(after)) : 0;
    mark.Index = static_cast<std::uint32_t>(index);
    mark.Markers = found;
    state.LastEndPending = after == 0;
    state.LastMarkIndex = index;
  }
}

// Takes the lines of one chunk. data holds its bytes and those after it; offset is where it
// stands in the pass; left is the bytes of the pass from it on.
template <MarkerSet Looked, class Set>
[[gnu::always_inline]] inline void TakeChunk(Set set, LinePass& pass, WalkState& state,
                                             const char* data, std::size_t offset, std::size_t left,
                                             const ChunkMasks& masks) {
  std::uint64_t ends = masks.LineEnds;
  std::uint64_t feeds = masks.LineFeedEnds;
  // A CR in the range's last byte may have its LF beyond: no line end that the pass can take.
  if (left <= ChunkBytes) ends &= Below(static_cast<unsigned>(left - 1));
  std::uint64_t markers = masks.MarkerStarts;
  const std::uint64_t pairs = ends | feeds << 1 | state.PairCarry;
  state.PairCarry = feeds >> 63;
  // Past the range stand zeros: no LF and no marker byte, but low bytes.
  std::uint64_t rare = masks.LowBytes & ~pairs;
  if (left < ChunkBytes) rare &= Below(static_cast<unsigned>(left));
  for (; rare != 0; rare &= rare - 1) {
    const unsigned first = LowestBit(rare);
    if (!IsLineByte(data[first])) continue;  // a tab or another control byte: an ordinary one
    ends &= Below(first);
    feeds &= Below(first);
    markers &= Below(first);
    state.Stopped = true;
    break;
  }
  {
    // Without a branch: whether the last mark's line ends here follows no pattern. With no
    // mark, the first slot is written, which a mark overwrites.
    const bool endsHere = state.LastEndPending && ends != 0;
    std::uint32_t& lastEnd = pass.Marks[pass.MarkCount - (pass.MarkCount != 0)].End;
    const auto end = static_cast<std::uint32_t>(offset + LowestBit(ends | std::uint64_t{1} << 63));
    lastEnd = endsHere ? end : lastEnd;
    state.LastEndPending = state.LastEndPending && !endsHere;
  }
  if (markers != 0) {
    TakeMarkers<Looked>(set, pass, state, data, offset, ends, feeds, markers);
    if (state.Full) return;
  }
  // Without a branch: chunks with and without a line end come in no order.
  pass.Lines += CountBits(set, ends);
  const auto width = static_cast<unsigned>(std::bit_width(ends));
  state.LineStart = width != 0 ? NextLineAt(offset, width - 1, feeds) : state.LineStart;
}

}  // namespace walk

// PassLines on one processor path: its primitive set, the markers looked for (their first
// bytes differ), the masks found Set::MasksAhead chunks (1 or 2) before the chunk's lines are
// taken.
template <MarkerSet Looked, class Set>
[[gnu::always_inline]] inline void WalkLines(Set set, const char* begin, const char* end,
                                             LinePass& pass) {
  constexpr std::size_t Ahead = Set::MasksAhead;
  static_assert(Ahead == 1 || Ahead == 2);
  static_assert(walk::FirstBytesDiffer<Looked>());
  using namespace walk;
  MaskBytes<Looked, Set> bytes;
  HoldMaskBytes(set, bytes);
  const auto findMasks = [set, &bytes](const char* p) {
    return FindChunkMasks<Looked>(set, p, bytes);
  };
  pass.Lines = 0;
  pass.Stop = 0;
  pass.MarkCount = 0;
  const std::size_t size = std::min(static_cast<std::size_t>(end - begin), MaxPassBytes);
  WalkState state;
  state.SearchBeforeLast = pass.SearchAtStart;
  std::size_t offset = 0;
  // The masks of the chunks ahead are found before this chunk's lines are taken, so that a
  // branch on this chunk's marker bytes that goes the wrong way does not throw that work away.
  // Those of a chunk past the last one the loop takes are never used.
  if (size >= ChunkBytes + ChunkReadPast) {
    ChunkMasks masks = findMasks(begin);
    ChunkMasks next = Ahead == 2 && size >= 2 * ChunkBytes + ChunkReadPast
                          ? findMasks(begin + ChunkBytes)
                          : ChunkMasks{};
    for (;;) {
      const bool more = size - offset >= 2 * ChunkBytes + ChunkReadPast;
      const bool moreAhead = size - offset >= (Ahead + 1) * ChunkBytes + ChunkReadPast;
      const ChunkMasks after =
          moreAhead ? findMasks(begin + offset + Ahead * ChunkBytes) : ChunkMasks{};
      TakeChunk<Looked>(set, pass, state, begin + offset, offset, size - offset, masks);
      if (state.Full) return;
      if (state.Stopped) break;
      offset += ChunkBytes;
      if (!more) break;
      if constexpr (Ahead == 2) {
        masks = next;
        next = after;
      } else {
        masks = after;
      }
    }
  }
  if (!state.Stopped && offset < size) {
    char tail[2 * ChunkBytes + ChunkReadPast] = {};
    const std::size_t left = size - offset;  // less than ChunkBytes + ChunkReadPast
    std::memcpy(tail, begin + offset, left);
    for (std::size_t at = 0; at < left && !state.Stopped; at += ChunkBytes) {
      TakeChunk<Looked>(set, pass, state, tail + at, offset + at, left - at, findMasks(tail + at));
      if (state.Full) return;
    }
  }
  // A marked line whose end was not reached is the line the pass stops at.
  if (state.LastEndPending) --pass.MarkCount;
  pass.Stop = state.LineStart;
  pass.SearchAtStop = state.LastEndPending ? state.SearchBeforeLast
                                           : SearchMayRunAt(pass, state, state.LastMarkIndex + 1);
}

}  // namespace tolrep
