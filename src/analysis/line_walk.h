#pragma once
// How PassLines walks the bits of the chunk masks, written once for every processor path: a
// path's masks type gives Find(p), the ChunkMasks of the 64 bytes from p on (reading up to
// ChunkReadPast bytes beyond them), and Count(bits), the number of bits set. Included only by
// analysis/byte_scan.cpp, which compiles it once per path.
//
// A byte of the line rules that is not part of a CR LF stops the pass at the start of its
// line; a marker's first and last bytes in place are compared in full; the CR LF pairs count
// the lines. The bytes near the end of the range are copied into a zeroed buffer first, so
// nothing outside the range is read.
#include <algorithm>
#include <cstring>

#include "analysis/line_pass.h"
#include "analysis/log_reader.h"
#include "analysis/markers.h"

namespace tolrep {

// What 64 bytes of a log hold, bit i standing for byte i.
struct ChunkMasks {
  std::uint64_t LineEnds = 0;    // a CR with an LF right after it
  std::uint64_t LowBytes = 0;    // 1Ah or below: CR, LF, NUL and Ctrl-Z among them
  std::uint64_t MarkerEnds = 0;  // the first byte of a marker, and its last byte in place
};

inline constexpr std::size_t ChunkBytes = 64;
inline constexpr std::size_t ChunkReadPast = 16;
inline constexpr char LowestHighByte = 0x1b;  // the bytes below it are the LowBytes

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

inline bool IsLineByte(char c) {
  return c == '\r' || c == '\n' || c == '\0' || c == EndOfFileMark;
}

inline bool MarkerAt(const char* p, std::string_view marker) {
  return std::memcmp(p, marker.data(), marker.size()) == 0;
}

// The marker that starts at p, compared in full; false when none does.
inline bool FindMarkerAt(const char* p, LineMarkers& found) {
  switch (*p) {
    case ConnectionMarker[0]:
      found.Connection = MarkerAt(p, ConnectionMarker);
      return found.Connection;
    case NumberMarker[0]:
      found.Number = MarkerAt(p, NumberMarker);
      return found.Number;
    case ElapsedMarker[0]:
      found.Elapsed = MarkerAt(p, ElapsedMarker);
      return found.Elapsed;
    default:
      return false;
  }
}

inline void AddMarkers(LineMarkers& to, const LineMarkers& from) {
  to.Connection = to.Connection || from.Connection;
  to.Number = to.Number || from.Number;
  to.Elapsed = to.Elapsed || from.Elapsed;
}

struct WalkState {
  std::size_t LineStart = 0;    // offset where the line being read starts
  std::uint64_t PairCarry = 0;  // bit 0: the next chunk's first byte is the LF of a CR LF
  bool Open = false;            // Mark is a marked line not listed yet
  bool OpenEnded = false;       // and its End is known
  PassMark Mark;
  bool Stopped = false;  // at a line that is not taken; Stop is LineStart
  bool Full = false;     // at a marked line too many; Lines and Stop are set
};

inline void ListOpenMark(LinePass& pass, WalkState& state) {
  pass.Marks[pass.MarkCount++] = state.Mark;
  state.Open = false;
}

// The marks of one chunk's marker bytes (the slower part of a chunk).
template <typename Masks>
void TakeMarkers(LinePass& pass, WalkState& state, const char* data, std::size_t offset,
                 std::uint64_t ends, std::uint64_t markers) {
  for (; markers != 0; markers &= markers - 1) {
    const unsigned bit = LowestBit(markers);
    LineMarkers found;
    if (!FindMarkerAt(data + bit, found)) continue;
    const std::size_t at = offset + bit;
    if (state.Open && (!state.OpenEnded || at < state.Mark.End)) {
      AddMarkers(state.Mark.Markers, found);
      continue;
    }
    if (state.Open && state.OpenEnded) ListOpenMark(pass, state);
    const std::uint64_t before = ends & Below(bit);
    const std::size_t start = before != 0 ? offset + HighestBit(before) + 2 : state.LineStart;
    const std::size_t index = pass.Lines + Masks::Count(before);
    if (pass.MarkCount == PassMarkLimit) {
      pass.Lines = index;
      pass.Stop = start;
      state.Full = true;
      return;
    }
    state.Open = true;
    state.Mark =
        PassMark{static_cast<std::uint32_t>(start), 0, static_cast<std::uint32_t>(index), found};
    const std::uint64_t after = bit == 63 ? 0 : ends & ~Below(bit + 1);
    state.OpenEnded = after != 0;
    if (after != 0) state.Mark.End = static_cast<std::uint32_t>(offset + LowestBit(after));
  }
}

// Takes the lines of one chunk. data holds its bytes and those after it; offset is where it
// stands in the pass; left is the bytes of the pass from it on.
template <typename Masks>
[[gnu::always_inline]] inline void TakeChunk(LinePass& pass, WalkState& state, const char* data,
                                             std::size_t offset, std::size_t left,
                                             const ChunkMasks& masks) {
  std::uint64_t ends = masks.LineEnds;
  std::uint64_t markers = masks.MarkerEnds;
  const std::uint64_t pairs = ends | ends << 1 | state.PairCarry;
  state.PairCarry = ends >> 63;
  // Past the range stand zeros: no LF and no marker byte, but low bytes.
  std::uint64_t rare = masks.LowBytes & ~pairs;
  if (left < ChunkBytes) rare &= Below(static_cast<unsigned>(left));
  for (; rare != 0; rare &= rare - 1) {
    const unsigned first = LowestBit(rare);
    if (!IsLineByte(data[first])) continue;  // a tab or another control byte: an ordinary one
    ends &= Below(first);
    markers &= Below(first);
    state.Stopped = true;
    break;
  }
  if (state.Open && !state.OpenEnded && ends != 0) {
    state.Mark.End = static_cast<std::uint32_t>(offset + LowestBit(ends));
    state.OpenEnded = true;
  }
  if (markers != 0) {
    TakeMarkers<Masks>(pass, state, data, offset, ends, markers);
    if (state.Full) return;
  }
  if (ends != 0) {
    pass.Lines += Masks::Count(ends);
    state.LineStart = offset + HighestBit(ends) + 2;
  }
}

}  // namespace walk

// PassLines with the masks of one processor path.
template <typename Masks>
[[gnu::always_inline]] inline void WalkLines(const char* begin, const char* end, LinePass& pass) {
  using namespace walk;
  pass.Lines = 0;
  pass.Stop = 0;
  pass.MarkCount = 0;
  const std::size_t size = std::min(static_cast<std::size_t>(end - begin), MaxPassBytes);
  WalkState state;
  std::size_t offset = 0;
  for (; size - offset >= ChunkBytes + ChunkReadPast; offset += ChunkBytes) {
    TakeChunk<Masks>(pass, state, begin + offset, offset, size - offset,
                     Masks::Find(begin + offset));
    if (state.Full) return;
    if (state.Stopped) break;
  }
  if (!state.Stopped && offset < size) {
    char tail[2 * ChunkBytes + ChunkReadPast] = {};
    const std::size_t left = size - offset;  // less than ChunkBytes + ChunkReadPast
    std::memcpy(tail, begin + offset, left);
    for (std::size_t at = 0; at < left && !state.Stopped; at += ChunkBytes) {
      TakeChunk<Masks>(pass, state, tail + at, offset + at, left - at, Masks::Find(tail + at));
      if (state.Full) return;
    }
  }
  // A marked line whose end was not reached is the line the pass stops at.
  if (state.Open && state.OpenEnded) ListOpenMark(pass, state);
  pass.Stop = state.LineStart;
}

}  // namespace tolrep
