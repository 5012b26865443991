#include "analysis/find_elapsed.h"

#include "analysis/markers.h"
#include "text/text_rules.h"

namespace tolrep {

namespace {

// True when line holds the marker of a connection of no length: "00:00:00" after the time
// stamp, from character 19 on (a call that merely ends at midnight is stamped 00:00:00).
bool IsZeroLength(std::string_view line) {
  if (line.size() < 19) return false;
  // Most such lines end in it; otherwise it may stand anywhere after the stamp.
  if (line.size() >= 26 && line.ends_with(ZeroLengthMarker)) return true;
  return LineHas(line.substr(18), ZeroLengthMarker);
}

}  // namespace

ElapsedEnd FindElapsed(MarkedLineReader& reader, MarkedLine& line, std::string& actualText,
                       CallLength& length) {
  for (;;) {
    if (!ReadMarkedLine(reader, line)) return ElapsedEnd::LogEnded;
    if (line.Markers.Connection) return ElapsedEnd::ConnectionLine;
    if (line.Markers.Elapsed) break;
  }
  ElapsedEnd end = ElapsedEnd::NoLength;
  if (!IsZeroLength(line.Text)) {
    actualText.assign(RightPart(line.Text, 8));
    length = ChargedMinutes(actualText);
    end = ElapsedEnd::Found;
  }
  // The search asks for the log's end once more before it stops, as its loop does: a block
  // that is used up is read then, before the call's row is written.
  MarkedLogAtEnd(reader);
  return end;
}

}  // namespace tolrep
