#pragma once
// Reading a whole log with the scan's reader (ReadMarkedLine) into the marked lines it gives and
// the counter it shows, for the reader's tests and the fuzz target. Needs no test framework.
#include <cstddef>
#include <string>

#include "support/reference_lines.h"

namespace tolrep::testing {

struct MarkedReading {
  MarkedLinesSeen Seen;
  std::size_t UncountedAtEnd = 0;  // lines the reader still held uncounted when it ended
};

// The file read with ReadMarkedLine, blocks of blockSize bytes, counted on a plain console
// that writes into an in-memory file; elapsedInSearchOnly and listsAnyNumber as the reader's
// fields of those names.
MarkedReading ReadMarkedLines(const std::string& path, std::size_t blockSize,
                              bool elapsedInSearchOnly, bool listsAnyNumber = false);

}  // namespace tolrep::testing
