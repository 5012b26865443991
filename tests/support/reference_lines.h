#pragma once
// The log's line rules read one byte at a time, and the lines among them that hold a marker:
// the plain reading that the log reader's block-wise scans are held against (by its tests and
// by the fuzz target). Needs no test framework.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tolrep::testing {

// The lines of a log's bytes: CR ends a line and takes an LF right after it; an LF is stored,
// and so is a CR right after a stored LF; NUL is dropped; a line keeps its first
// MaxTextLength characters; Ctrl-Z ends everything (the line it cuts still counts).
std::vector<std::string> LinesByTheRules(const std::string& bytes);

// A line that holds a marker, and where it stands among all lines (0-based).
struct MarkedLineSeen {
  std::size_t Index = 0;
  std::string Text;
  bool Connection = false, Number = false, Elapsed = false, AnyNumber = false;
  bool operator==(const MarkedLineSeen&) const = default;
};

struct MarkedLinesSeen {
  std::vector<MarkedLineSeen> Lines;
  std::int64_t LinesCounted = 0;
  std::string Console;  // the plain console's bytes: the counter of every line
  bool operator==(const MarkedLinesSeen&) const = default;
};

// What the lines give: those holding a marker (by plain substring tests; the number lead-in
// only with anyNumber) and the counter of all.
MarkedLinesSeen MarkedLinesOf(const std::vector<std::string>& lines, bool anyNumber = false);

}  // namespace tolrep::testing
