// The markers of a line in one sweep of the scan path's (analysis/marker_sweep.h), and the
// parts of a connection line.
#include "analysis/markers.h"

#include "analysis/byte_scan.h"

namespace tolrep {

namespace {

constexpr std::string_view NameLeadIn = "with : ";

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
  SweepMarkers(line.data(), line.data() + line.size(), markers);
}

void FindConnectionParts(std::string_view line, ConnectionParts& parts) {
  // Two searches of the library's (a search for the first byte, then a compare): on a
  // connection line, which is short, they cost less than one sweep for both markers, which
  // stops at every byte that may start either.
  parts = ConnectionParts{};
  if (line.find(ManualMarker) != std::string_view::npos) {
    parts.Manual = true;
    return;
  }
  const std::size_t with = line.find(NameLeadIn);
  if (with != std::string_view::npos) parts.NameLeadIn = with + 1;
}

}  // namespace tolrep
