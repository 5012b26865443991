#pragma once
// One pass over the whole lines of a block: lines that only need counting are taken in bulk,
// and those that hold a marker are listed with where they stand.
#include <array>
#include <cstddef>
#include <cstdint>

#include "analysis/markers.h"
#include "text/text_rules.h"

namespace tolrep {

// A line of the pass that holds a marker. Offsets count from the pass's first byte.
struct PassMark {
  std::uint32_t Start = 0;  // the line's first byte
  std::uint32_t End = 0;    // its CR (an LF right after it belongs to the line's end)
  std::uint32_t Index = 0;  // lines of the pass before it
  LineMarkers Markers;      // as FindMarkers gives them for the whole line (see ListsAnyNumber)
};

inline constexpr std::size_t PassMarkLimit = 256;

struct LinePass {
  // Set by the caller: with ElapsedInSearchOnly, the elapsed marker is looked for only where a
  // call search (analysis/call_search.h) may run (SearchAtStart: at the pass's first line);
  // elsewhere it is missing
  // from the markers, and a line whose only marker it is is not listed; there, too, a
  // connection line is not listed when the next listed line, one within the text limit, holds
  // the connection marker again (the scan keeps only the last one) and it holds no number
  // lead-in that is listed.
  bool ElapsedInSearchOnly = false;
  bool SearchAtStart = false;
  // Set by the caller: the lines with the number lead-in (AnyNumberMarker) are listed too,
  // with AnyNumber among their markers; otherwise AnyNumber is never set.
  bool ListsAnyNumber = false;
  bool SearchAtStop = false;  // whether a search may run at the line at Stop
  std::size_t Lines = 0;      // lines taken
  std::size_t Stop = 0;       // offset of the first byte not taken, where a line starts
  std::size_t MarkCount = 0;
  std::array<PassMark, PassMarkLimit> Marks;
};

// PassLines (analysis/byte_scan.h) fills it in.

}  // namespace tolrep
