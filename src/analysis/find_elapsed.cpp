#include "analysis/find_elapsed.h"

#include "analysis/call_search.h"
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

// Reads on to the line that ends the search: Found stands for any elapsed line.
ElapsedEnd ReadToSearchEnd(MarkedLineReader& reader, MarkedLine& line) {
  for (;;) {
    if (!ReadMarkedLine(reader, line)) return ElapsedEnd::LogEnded;
    if (!EndsCallSearch(line.Markers)) continue;
    return line.Markers.Connection ? ElapsedEnd::ConnectionLine : ElapsedEnd::Found;
  }
}

}  // namespace

ElapsedEnd FindElapsed(MarkedLineReader& reader, MarkedLine& line, std::string& actualText,
                       CallLength& length) {
  // The search counts each line before it reads it.
  reader.CountsBeforeRead = true;
  ElapsedEnd end = ReadToSearchEnd(reader, line);
  reader.CountsBeforeRead = false;
  if (end != ElapsedEnd::Found) return end;
  if (IsZeroLength(line.Text)) {
    end = ElapsedEnd::NoLength;
  } else {
    actualText.assign(RightPart(line.Text, 8));
    length = ChargedMinutes(actualText);
  }
  // The search asks for the log's end once more before it stops, as its loop does: a block
  // that is used up is read then, before the call's row is written.
  MarkedLogAtEnd(reader);
  return end;
}

}  // namespace tolrep
