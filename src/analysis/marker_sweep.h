#pragma once
// FindMarkers' sweep over a line, written once over the primitives of a set (see
// analysis/chunk_masks.h), so that its searches for the markers' first bytes are inlined into
// one call. Included only by the files that compile the paths.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "analysis/markers.h"
#include "analysis/scan_set_plain.h"

namespace tolrep {

namespace sweep {

// Compares the markers that may start at p, one of their first bytes, with the line up to end.
[[gnu::always_inline]] inline void MarkersAt(const char* p, const char* end, LineMarkers& markers) {
  const auto left = static_cast<std::size_t>(end - p);
  for (std::size_t kind = 0; kind < MarkerKinds; ++kind) {
    const std::string_view marker = LineMarkerTexts[kind];
    bool& found = MarkerOf(markers, static_cast<MarkerKind>(kind));
    if (*p == marker[0] && !found)
      found = left >= marker.size() && std::memcmp(p, marker.data(), marker.size()) == 0;
  }
}

template <class Set>
[[gnu::always_inline]] inline std::uint64_t FirstByteBits(Set set, const char* p) {
  const FirstBytes& first = MarkerFirstBytes;
  return AnyOfBits(set, p, first.Bytes[0], first.Bytes[1], first.Bytes[2], first.Bytes[2]);
}

}  // namespace sweep

// SweepMarkers (analysis/byte_scan.h): a step's bits of the markers' first bytes, each
// compared with the markers that start with it; the last step overlaps the one before it
// where the line is long enough, and a shorter line goes by the plain set's words.
template <class Set>
[[gnu::always_inline]] inline void SweepMarkersWith(Set set, const char* begin, const char* end,
                                                    LineMarkers& markers) {
  constexpr auto width = static_cast<std::ptrdiff_t>(Set::Width);
  if constexpr (Set::Width > plain_set::Plain::Width) {
    if (end - begin < width) {
      SweepMarkersWith(plain_set::Plain{}, begin, end, markers);
      return;
    }
  }
  for (const char* p = begin; p != end;) {
    const char* at = p;
    std::uint64_t bits = 0;
    if (end - p >= width) {
      bits = sweep::FirstByteBits(set, p);
      p += width;
    } else if (end - begin >= width) {
      at = end - width;
      bits = sweep::FirstByteBits(set, at) >> (p - at) << (p - at);
      p = end;
    } else {
      for (; p != end; ++p) sweep::MarkersAt(p, end, markers);  // only bytes of a short line
      return;
    }
    for (; bits != 0; bits &= bits - 1) sweep::MarkersAt(at + __builtin_ctzll(bits), end, markers);
  }
}

}  // namespace tolrep
