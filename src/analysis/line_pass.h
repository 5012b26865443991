#pragma once
// One pass over the whole lines of a block: lines that only need counting are taken in bulk,
// and those that hold a marker are listed with where they stand.
#include <array>
#include <cstddef>
#include <cstdint>

#include "analysis/markers.h"

namespace tolrep {

// A line of the pass that holds a marker. Offsets count from the pass's first byte.
struct PassMark {
  std::uint32_t Start = 0;  // the line's first byte
  std::uint32_t End = 0;    // its CR (an LF right after it belongs to the line's end)
  std::uint32_t Index = 0;  // lines of the pass before it
  LineMarkers Markers;      // as FindMarkers gives them for the whole line
};

inline constexpr std::size_t PassMarkLimit = 256;

struct LinePass {
  std::size_t Lines = 0;  // lines taken
  std::size_t Stop = 0;   // offset of the first byte not taken, where a line starts
  std::size_t MarkCount = 0;
  std::array<PassMark, PassMarkLimit> Marks;
};

// PassLines (analysis/byte_scan.h) fills it in.

}  // namespace tolrep
