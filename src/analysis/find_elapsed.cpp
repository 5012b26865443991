#include "analysis/find_elapsed.h"

#include "analysis/call_search.h"
#include "analysis/call_walk.h"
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
ElapsedEnd ReadToSearchEnd(CallWalk& walk, std::int64_t& searchEnd) {
  MarkedLineReader& reader = walk.Reader;
  MarkedLine& line = walk.Line;
  for (;;) {
    if (!ReadMarkedLine(reader, line)) {
      if (reader.Log.KeepsBytes) {
        searchEnd = reader.Log.BlockOffset + static_cast<std::int64_t>(reader.Log.Position);
      }
      return ElapsedEnd::LogEnded;
    }
    if (line.Markers.Connection) {
      if (reader.Log.KeepsBytes) searchEnd = LineBytes(reader, line).End;
      return ElapsedEnd::ConnectionLine;
    }
    if (walk.ListsEveryNumber && !walk.LeavesOutSkipped &&
        (line.Markers.Number || line.Markers.AnyNumber)) {
      // No connection line comes within a search: the name is that of the searching call.
      KeepSkippedLine(walk, line.Text, CurrentName(walk), LinesReadSoFar(reader));
    }
    if (EndsCallSearch(line.Markers)) {
      if (reader.Log.KeepsBytes) searchEnd = LineBytes(reader, line).End;
      return ElapsedEnd::Found;
    }
  }
}

}  // namespace

ElapsedEnd FindElapsed(CallWalk& walk, std::int64_t& searchEnd) {
  MarkedLineReader& reader = walk.Reader;
  // The search counts each line before it reads it.
  reader.CountsBeforeRead = true;
  ElapsedEnd end = ReadToSearchEnd(walk, searchEnd);
  reader.CountsBeforeRead = false;
  if (end != ElapsedEnd::Found) return end;
  if (IsZeroLength(walk.Line.Text)) {
    end = ElapsedEnd::NoLength;
  } else {
    walk.ActualText.assign(RightPart(walk.Line.Text, 8));
    walk.Length = ChargedMinutes(walk.ActualText);
  }
  // The search asks for the log's end once more before it stops, as its loop does: a block
  // that is used up is read then, before the call's row is written.
  MarkedLogAtEnd(reader);
  return end;
}

}  // namespace tolrep
