// One pass over a line for the markers. The first characters of the markers looked for differ,
// so the pass looks for any of those bytes, 64 at a time, and compares the one marker that can
// start there; ordinary lines hold only a few such bytes.
#include "analysis/markers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tolrep {

namespace {

constexpr std::string_view NameLeadIn = "with : ";

bool MarkerAt(std::string_view line, std::size_t at, std::string_view marker) {
  return line.size() - at >= marker.size() &&
         std::memcmp(line.data() + at, marker.data(), marker.size()) == 0;
}

#if defined(__SSE2__)
// Bit i set when byte from + i is one of the bytes.
template <std::size_t Count>
unsigned Candidates(const char* from, const std::array<char, Count>& bytes) {
  const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
  __m128i hits = _mm_setzero_si128();
  for (const char byte : bytes)
    hits = _mm_or_si128(hits, _mm_cmpeq_epi8(text, _mm_set1_epi8(byte)));
  return static_cast<unsigned>(_mm_movemask_epi8(hits));
}
#endif

// Calls visit(position) for the positions (0-based, rising) of the line that hold one of the
// bytes, until visit returns false; a position may come twice.
template <std::size_t Count, typename Visit>
void ForEachCandidate(std::string_view line, const std::array<char, Count>& bytes, Visit visit) {
  const char* const data = line.data();
  const std::size_t size = line.size();
  std::size_t at = 0;
#if defined(__SSE2__)
  constexpr std::size_t Width = 16;
  if (size >= Width) {
    // 64 bytes per step, as four loads of 16; a load that would pass the line's end is moved
    // back to end there, so an ordinary line takes one step of the same instructions whatever
    // its length.
    const std::size_t last = size - Width;
    while (at < size) {
      const std::size_t base = std::min(at, last);
      std::uint64_t bits = Candidates(data + base, bytes);
      for (std::size_t part = 1; part < 4; ++part) {
        const std::size_t from = std::min(base + part * Width, last);
        bits |= std::uint64_t{Candidates(data + from, bytes)} << (from - base);
      }
      for (; bits != 0; bits &= bits - 1)
        if (!visit(base + static_cast<std::size_t>(__builtin_ctzll(bits)))) return;
      at = base + 4 * Width;
    }
    return;
  }
#endif
  for (; at < size; ++at)
    if (std::find(bytes.begin(), bytes.end(), data[at]) != bytes.end() && !visit(at)) return;
}

}  // namespace

void FindMarkers(std::string_view line, LineMarkers& markers) {
  static_assert(ConnectionMarker[0] != NumberMarker[0] && NumberMarker[0] != ElapsedMarker[0] &&
                ConnectionMarker[0] != ElapsedMarker[0]);
  constexpr unsigned ConnectionBit = 1, NumberBit = 2, ElapsedBit = 4;
  unsigned found = 0;
  ForEachCandidate(line, std::array{ConnectionMarker[0], NumberMarker[0], ElapsedMarker[0]},
                   [&](std::size_t at) {
                     switch (line[at]) {
                       case ConnectionMarker[0]:
                         if (MarkerAt(line, at, ConnectionMarker)) found |= ConnectionBit;
                         break;
                       case NumberMarker[0]:
                         if (MarkerAt(line, at, NumberMarker)) found |= NumberBit;
                         break;
                       default:
                         if (MarkerAt(line, at, ElapsedMarker)) found |= ElapsedBit;
                         break;
                     }
                     return true;
                   });
  markers.Connection = (found & ConnectionBit) != 0;
  markers.Number = (found & NumberBit) != 0;
  markers.Elapsed = (found & ElapsedBit) != 0;
}

void FindConnectionParts(std::string_view line, ConnectionParts& parts) {
  static_assert(ManualMarker[0] != NameLeadIn[0]);
  bool manual = false;
  std::size_t leadIn = 0;
  ForEachCandidate(line, std::array{ManualMarker[0], NameLeadIn[0]}, [&](std::size_t at) {
    if (line[at] == ManualMarker[0]) {
      manual = manual || MarkerAt(line, at, ManualMarker);
    } else if (leadIn == 0 && MarkerAt(line, at, NameLeadIn)) {
      leadIn = at + 1;
    }
    return !manual;  // a manual entry needs nothing more
  });
  parts.Manual = manual;
  parts.NameLeadIn = manual ? 0 : leadIn;
}

}  // namespace tolrep
