// The markers of a line in one sweep: the first bytes of the markers looked for differ, so the
// sweep stops only at those bytes and compares the one marker that can start there.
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

}  // namespace

void FindMarkers(std::string_view line, LineMarkers& markers) {
  static_assert(ConnectionMarker[0] != NumberMarker[0] && NumberMarker[0] != ElapsedMarker[0] &&
                ConnectionMarker[0] != ElapsedMarker[0]);
  markers = LineMarkers{};
  const char* const begin = line.data();
  const char* const end = begin + line.size();
  for (const char* p = begin;; ++p) {
    p = FindAnyOf(p, end, ConnectionMarker[0], NumberMarker[0], ElapsedMarker[0]);
    if (p == end) return;
    const auto at = static_cast<std::size_t>(p - begin);
    switch (*p) {
      case ConnectionMarker[0]:
        markers.Connection = markers.Connection || MarkerAt(line, at, ConnectionMarker);
        break;
      case NumberMarker[0]:
        if (MarkerAt(line, at, AnyNumberMarker)) {
          markers.AnyNumber = true;
          markers.Number = markers.Number || MarkerAt(line, at, NumberMarker);
        }
        break;
      default:
        markers.Elapsed = markers.Elapsed || MarkerAt(line, at, ElapsedMarker);
        break;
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
