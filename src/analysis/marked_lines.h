#pragma once
// The log as the scan reads it: every line is counted on the console's progress display, and
// only the lines that hold a marker are handed out. Whole lines of a block are taken in bulk
// (analysis/line_pass.h); a line the pass does not take is read by the line rules.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/line_pass.h"
#include "analysis/log_reader.h"
#include "analysis/markers.h"
#include "output/console.h"
#include "output/progress_display.h"

namespace tolrep {

struct MarkedLineReader {
  LogChannel& Log;
  Console& Progress;        // where the lines are counted
  std::int64_t& LineCount;  // advanced by CountLine for every line read
  ProgressDisplay Display{};
  // Lines read and not yet counted on the console: the count catches up before the next
  // read of the file, before ShowLinesRead returns and at the end of the log, so the console
  // shows the same bytes as counting every line at once would.
  std::size_t Uncounted = 0;
  LinePass Pass{};
  std::size_t PassStart = 0;  // the block offset the pass started at
  std::size_t NextMark = 0;   // the pass's next mark to hand out
  std::size_t PassLinesRead = 0;
  bool PassOpen = false;
  std::string RuleLine{};  // a line read by the line rules
};

struct MarkedLine {
  std::string_view Text;  // valid until the next read
  LineMarkers Markers;
};

// The next line that holds a marker, with its markers, read as ReadLogLine would read it;
// false at the end of the log, when every line read has been counted.
bool ReadMarkedLine(MarkedLineReader& reader, MarkedLine& line);
// Counts the lines read so far on the console, where the count has not caught up yet.
void ShowLinesRead(MarkedLineReader& reader);
// LogAtEnd after the line last handed out (the lines read are counted first when this reads
// the next block).
bool MarkedLogAtEnd(MarkedLineReader& reader);

}  // namespace tolrep
