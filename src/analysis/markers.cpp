// The markers of a line in one sweep: it stops only at the markers' first bytes and compares
// the markers that can start there.
#include "analysis/markers.h"

#include <cstring>

#include "analysis/byte_scan.h"

namespace tolrep {

namespace {

constexpr std::string_view NameLeadIn = "with : ";

bool MarkerAt(std::string_view line, std::size_t at, std::string_view marker) {
  return line.size() - at >= marker.size() &&
         std::memcmp(line.data() + at, marker.data(), marker.size()) == 0;
}

constexpr std::size_t ShortestMarker = [] {
  std::size_t shortest = LineMarkerTexts[0].size();
  for (const std::string_view marker : LineMarkerTexts)
    shortest = marker.size() < shortest ? marker.size() : shortest;
  return shortest;
}();

}  // namespace

void FindMarkers(std::string_view line, LineMarkers& markers) {
  markers = LineMarkers{};
  if (line.size() < ShortestMarker) return;  // a damaged line may be a byte or two
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  for (const char* p = begin;; ++p) {
    p = FindAnyOf(p, end, MarkerFirstBytes.Bytes[0], MarkerFirstBytes.Bytes[1],
                  MarkerFirstBytes.Bytes[2]);
    if (p == end) return;
    const auto at = static_cast<std::size_t>(p - begin);
    for (std::size_t kind = 0; kind < MarkerKinds; ++kind) {
      const std::string_view marker = LineMarkerTexts[kind];
      bool& found = MarkerOf(markers, static_cast<MarkerKind>(kind));
      if (*p == marker[0] && !found) found = MarkerAt(line, at, marker);
    }
  }
}

void FindConnectionParts(std::string_view line, ConnectionParts& parts) {
  static_assert(ManualMarker[0] != NameLeadIn[0]);
  parts = ConnectionParts{};
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  for (const char* p = begin;; ++p) {
    p = FindAnyOf(p, end, ManualMarker[0], NameLeadIn[0], NameLeadIn[0]);
    if (p == end) break;
    const auto at = static_cast<std::size_t>(p - begin);
    if (*p == ManualMarker[0]) {
      if (MarkerAt(line, at, ManualMarker)) {  // a manual entry needs nothing more
        parts.Manual = true;
        parts.NameLeadIn = 0;
        return;
      }
    } else if (parts.NameLeadIn == 0 && MarkerAt(line, at, NameLeadIn)) {
      parts.NameLeadIn = at + 1;
    }
  }
}

}  // namespace tolrep
