// One pass over a line for the scan's three markers. Their first characters ('C', '#', 'E')
// differ, so the pass looks for any of the three bytes, 16 at a time, and compares the one
// marker that can start there; ordinary lines hold only a few such bytes.
#include "analysis/markers.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolrep {

namespace {

bool MarkerAt(std::string_view line, std::size_t at, std::string_view marker) {
  return line.size() - at >= marker.size() &&
         std::memcmp(line.data() + at, marker.data(), marker.size()) == 0;
}

constexpr unsigned ConnectionBit = 1, NumberBit = 2, ElapsedBit = 4;

// The bit of the marker that begins at position at (0-based), or 0.
unsigned MarkerBitAt(std::string_view line, std::size_t at) {
  switch (line[at]) {
    case ConnectionMarker[0]:
      return MarkerAt(line, at, ConnectionMarker) ? ConnectionBit : 0;
    case NumberMarker[0]:
      return MarkerAt(line, at, NumberMarker) ? NumberBit : 0;
    case ElapsedMarker[0]:
      return MarkerAt(line, at, ElapsedMarker) ? ElapsedBit : 0;
    default:
      return 0;
  }
}

#if defined(__SSE2__)
// Bit i set when byte from + i is one of the three first characters.
unsigned Candidates(const char* from) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  const __m128i hits =
      _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(ConnectionMarker[0])),
                                _mm_cmpeq_epi8(bytes, _mm_set1_epi8(NumberMarker[0]))),
                   _mm_cmpeq_epi8(bytes, _mm_set1_epi8(ElapsedMarker[0])));
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

}  // namespace

void FindMarkers(std::string_view line, LineMarkers& markers) {
  static_assert(ConnectionMarker[0] != NumberMarker[0] && NumberMarker[0] != ElapsedMarker[0] &&
                ConnectionMarker[0] != ElapsedMarker[0]);
  unsigned found = 0;
  const std::size_t size = line.size();
  std::size_t at = 0;
#if defined(__SSE2__)
  constexpr std::size_t Width = 16;
  if (size >= Width) {
    for (; at + Width <= size; at += Width) {
      for (unsigned bits = Candidates(line.data() + at); bits != 0; bits &= bits - 1)
        found |= MarkerBitAt(line, at + static_cast<std::size_t>(__builtin_ctz(bits)));
    }
    if (at < size) {
      // The last 16 bytes of the line, less those already looked at.
      const std::size_t from = size - Width;
      const unsigned seen = (1u << (at - from)) - 1;
      for (unsigned bits = Candidates(line.data() + from) & ~seen; bits != 0; bits &= bits - 1)
        found |= MarkerBitAt(line, from + static_cast<std::size_t>(__builtin_ctz(bits)));
    }
    at = size;
  }
#endif
  for (; at < size; ++at) found |= MarkerBitAt(line, at);
  markers.Connection = (found & ConnectionBit) != 0;
  markers.Number = (found & NumberBit) != 0;
  markers.Elapsed = (found & ElapsedBit) != 0;
}

}  // namespace tolrep
