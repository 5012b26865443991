#pragma once
// The rule of a call search, in one place: the scan, the line pass and the reader's pruning
// all ask these.
#include "analysis/markers.h"

namespace tolrep {

// A line with the number marker starts a search for the call's length (a connection line with
// it, too, starts a new one).
constexpr bool StartsCallSearch(const LineMarkers& markers) {
  return markers.Number;
}

// A line with the connection or the elapsed marker ends a search (unless it starts one).
constexpr bool EndsCallSearch(const LineMarkers& markers) {
  return markers.Connection || markers.Elapsed;
}

// Whether a search may run after a line with these markers, where one may or may not run
// before it (before). A line cut to the text limit (cut) may hide markers that end a search.
constexpr bool SearchMayRunAfter(const LineMarkers& markers, bool before, bool cut) {
  return StartsCallSearch(markers) || (before && (cut || !EndsCallSearch(markers)));
}

}  // namespace tolrep
