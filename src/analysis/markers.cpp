// One pass over a line for the scan's three markers. Their first characters ('C', '#', 'E')
// differ, so the pass looks for any of the three bytes, 64 at a time, and compares the one
// marker that can start there; ordinary lines hold only a few such bytes.
#include "analysis/markers.h"

#include <algorithm>
#include <cstdint>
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
  const char* const data = line.data();
  const std::size_t size = line.size();
  std::size_t at = 0;
#if defined(__SSE2__)
  constexpr std::size_t Width = 16;
  if (size >= Width) {
    // 64 bytes per step, as four loads of 16; a load that would pass the line's end is moved
    // back to end there, so an ordinary line takes one step of the same instructions whatever
    // its length. A byte looked at twice is harmless.
    const std::size_t last = size - Width;
    while (at < size) {
      const std::size_t base = std::min(at, last);
      std::uint64_t bits = Candidates(data + base);
      for (std::size_t part = 1; part < 4; ++part) {
        const std::size_t from = std::min(base + part * Width, last);
        bits |= std::uint64_t{Candidates(data + from)} << (from - base);
      }
      for (; bits != 0; bits &= bits - 1)
        found |= MarkerBitAt(line, base + static_cast<std::size_t>(__builtin_ctzll(bits)));
      at = base + 4 * Width;
    }
  }
#endif
  for (; at < size; ++at) found |= MarkerBitAt(line, at);
  markers.Connection = (found & ConnectionBit) != 0;
  markers.Number = (found & NumberBit) != 0;
  markers.Elapsed = (found & ElapsedBit) != 0;
}

}  // namespace tolrep
