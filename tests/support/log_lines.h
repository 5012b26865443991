#pragma once
// Reading a whole log through the log reader, as the tests of its line rules do: line by line,
// and as the scan reads it, marked lines only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tolrep::testing {

// Every line of the file, read with blocks of blockSize bytes; a look-ahead that moves the
// position (a second LogAtEnd that answers otherwise) is a test failure.
std::vector<std::string> ReadAllLines(const std::string& path, std::size_t blockSize);

// A line that holds a marker, and where it stands among all lines (0-based).
struct MarkedLineSeen {
  std::size_t Index = 0;
  std::string Text;
  bool Connection = false, Number = false, Elapsed = false;
  bool operator==(const MarkedLineSeen&) const = default;
};

struct MarkedLinesSeen {
  std::vector<MarkedLineSeen> Lines;
  std::int64_t LinesCounted = 0;
  std::string Console;  // the plain console's bytes: the counter of every line
  bool operator==(const MarkedLinesSeen&) const = default;
};

// The file read with ReadMarkedLine, blocks of blockSize bytes, counted on a plain console;
// elapsedInSearchOnly as the scan's reader has it.
MarkedLinesSeen ReadAllMarkedLines(const std::string& path, std::size_t blockSize,
                                   bool elapsedInSearchOnly = false);
// What the lines give: those holding a marker (by plain substring tests) and the counter of all.
MarkedLinesSeen MarkedLinesOf(const std::vector<std::string>& lines);
// The marked lines as a call search looks at them: outside a search (before a line with the
// number marker, after one with the connection or elapsed marker) only lines with the
// connection or number marker, their elapsed marker cleared, and of a connection line without
// a number that the next one of them follows with the connection marker, only that next one;
// in a search every one.
MarkedLinesSeen AsTheCallSearchLooks(MarkedLinesSeen seen);

}  // namespace tolrep::testing
