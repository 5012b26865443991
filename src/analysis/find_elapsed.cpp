#include "analysis/find_elapsed.h"

#include "analysis/end_signal_check.h"
#include "analysis/field_conversions.h"
#include "analysis/markers.h"
#include "output/progress_display.h"
#include "text/text_rules.h"

namespace tolrep {

namespace {

// True when line holds the marker of a connection of no length: "00:00:00" after the time
// stamp, from character 19 on (a call that merely ends at midnight is stamped 00:00:00).
bool IsZeroLength(std::string_view line) {
  return line.size() >= 19 && LineHas(line.substr(18), ZeroLengthMarker);
}

}  // namespace

void FindElapsed(ElapsedSearch& search, std::int64_t& callCount, LogChannel& log, Console& console,
                 ProgressDisplay& progress, std::int64_t& lineCount, std::string& line) {
  search.Seconds = search.Minutes = search.Hours = 0;
  search.ActualText.clear();
  search.ChargedText.clear();
  search.ConnectionPending = false;
  while (!LogAtEnd(log) && search.ActualText.empty()) {
    CountLine(console, progress, lineCount);
    CheckEndSignal();
    ReadLogLine(log, line);
    LineMarkers markers;
    FindMarkers(line, markers);
    if (markers.Connection) {
      ++callCount;
      search.ConnectionPending = true;
      return;
    }
    if (!markers.Elapsed) continue;
    if (IsZeroLength(line)) {
      search.ActualText = "0";
    } else {
      ++callCount;
      search.ActualText = RightPart(line, 8);
      const CallLength length = ChargedMinutes(search.ActualText);
      search.Seconds = length.Seconds;
      search.Minutes = length.Minutes;
      search.Hours = length.Hours;
      search.ChargedText = NumberText(length.Charged);
    }
  }
}

}  // namespace tolrep
