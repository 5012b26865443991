#include "analysis/call_walk.h"

#include "analysis/call_search.h"
#include "analysis/markers.h"
#include "text/text_rules.h"

namespace tolrep {

namespace {

// The lines the walk keeps in the reader while it reads on.
constexpr std::size_t ConnectionSlot = 0;  // the last connection line
constexpr std::size_t NumberSlot = 1;      // the number line of the call searched for

std::string_view ShownName(SystemName name, std::string_view connectionLine) {
  switch (name) {
    case SystemName::ConnectionLine:
      return SystemNamePart(connectionLine);
    case SystemName::Unknown:
      return "UNKNOWN";
    case SystemName::Nothing:
      break;
  }
  return {};
}

}  // namespace

std::string_view CurrentName(const CallWalk& walk) {
  return ShownName(walk.Name, HeldText(walk.Reader, ConnectionSlot));
}

namespace {

void SetName(const CallWalk& walk, WalkCall& call) {
  call.NameFrom = walk.Name;
  call.NameText =
      walk.Name == SystemName::ConnectionLine ? HeldText(walk.Reader, ConnectionSlot) : "";
}

// The fields of a call without a search and a row (set one by one: a whole new WalkCall costs
// more, and this runs for every number line).
void ClearCall(WalkCall& call) {
  call.End = ElapsedEnd::Found;
  call.Row = 0;
  call.ActualText = {};
  call.Length = {};
  call.NamingLine = {};
  call.NamingText = {};
  call.NumberBytes = {};
  call.SearchEnd = 0;
}

// Hands out the next number line that a search read, once the searching call is out.
bool TakeSkipped(CallWalk& walk, WalkCall& call) {
  if (walk.NextSkipped == walk.Skipped.size()) {
    walk.Skipped.clear();
    walk.NextSkipped = 0;
    return false;
  }
  const SkippedLine& skipped = walk.Skipped[walk.NextSkipped++];
  ClearCall(call);
  call.Status = CallStatus::Skipped;
  call.LineNumber = skipped.LineNumber;
  call.NumberLine = skipped.Text;
  call.NameFrom = SystemName::Nothing;  // the name itself, kept in NameText
  call.NameText = skipped.System;
  return true;
}

// A number line whose number does not begin with 1, outside a search.
void TakeOtherNumber(CallWalk& walk, WalkCall& call) {
  ClearCall(call);
  call.Status = CallStatus::NotLongDistance;
  call.LineNumber = LinesReadSoFar(walk.Reader);
  call.NumberLine = walk.Line.Text;
  SetName(walk, call);
  call.NumberBytes = LineBytes(walk.Reader, walk.Line);
  call.SearchEnd = call.NumberBytes.End;
}

// The long-distance call of the number line in the walk's line: its search and its outcome.
// False for a call of no length where the walk hands out only calls with a row.
bool TakeCall(CallWalk& walk, WalkCall& call) {
  MarkedLineReader& reader = walk.Reader;
  HoldLine(reader, NumberSlot, walk.Line.Text);
  // Every field is set here, once: this runs for every call of the report.
  call.LineNumber = LinesReadSoFar(reader);
  if (walk.ListsEveryNumber) {
    call.NumberBytes = LineBytes(reader, walk.Line);
    const bool named = walk.Name == SystemName::ConnectionLine;
    call.NamingLine = named ? walk.NamingLine : ByteRange{};
    call.NamingText = named ? std::string_view(walk.NamingText) : std::string_view{};
  }
  call.End = FindElapsed(walk, call.SearchEnd);
  call.NumberLine = HeldText(reader, NumberSlot);
  walk.LineWaiting = call.End == ElapsedEnd::ConnectionLine;
  SetName(walk, call);
  call.ActualText = {};
  call.Length = {};
  if (call.End == ElapsedEnd::NoLength) {  // no row; the name stays for the next call
    call.Status = CallStatus::ZeroLength;
    call.Row = 0;
    return walk.ListsEveryNumber;
  }
  // A search that ran into the end of the log gives its row the last call's number.
  if (call.End != ElapsedEnd::LogEnded) ++walk.CallCount;
  call.Row = walk.CallCount;
  if (call.End == ElapsedEnd::Found) {
    call.Status = CallStatus::Reported;
    call.ActualText = walk.ActualText;
    call.Length = walk.Length;
  } else {
    call.Status = CallStatus::NoLength;
  }
  walk.Name = SystemName::Unknown;
  return true;
}

}  // namespace

std::string_view SystemOf(const WalkCall& call) {
  if (call.NameFrom == SystemName::Nothing) return call.NameText;
  return ShownName(call.NameFrom, call.NameText);
}

std::string_view SystemNamePart(std::string_view line) {
  ConnectionParts parts;
  FindConnectionParts(line, parts);
  if (parts.Manual) return "Manual Entry";
  const auto afterWith = static_cast<std::int64_t>(parts.NameLeadIn);
  const std::string_view trimmed = TrimRight(line);
  // A line that ends right after "with :" leaves nothing, not a negative length.
  const std::int64_t length = static_cast<std::int64_t>(trimmed.size()) - afterWith - 6;
  if (length <= 0) return {};
  return LeftPart(RightPart(trimmed, static_cast<std::size_t>(length)), 18);
}

bool ReadCall(CallWalk& walk, WalkCall& call) {
  if (!walk.Skipped.empty() && TakeSkipped(walk, call)) return true;
  MarkedLineReader& reader = walk.Reader;
  LogChannel& log = reader.Log;
  // The last call's bytes are used: a line that cut its search is kept until it is looked at.
  if (log.KeepsBytes && !walk.LineWaiting) KeepLogBytesFrom(log, NothingToKeep);
  if (!walk.Started) {
    walk.Started = true;
    walk.More = ReadMarkedLine(reader, walk.Line);
  } else if (walk.LineWaiting) {
    // A search cut short by a connection left that line: it is looked at now, so the new
    // connection's system name is taken.
    walk.LineWaiting = false;
  } else if (walk.More) {
    walk.More = ReadMarkedLine(reader, walk.Line);
  }
  while (walk.More) {
    MarkedLine& line = walk.Line;
    if (line.Markers.Connection) {
      walk.Name = SystemName::ConnectionLine;
      if (walk.ListsEveryNumber) walk.NamingLine = LineBytes(reader, line);
      if (log.KeepsBytes) {
        walk.NamingText.clear();
        AppendLogBytes(log, walk.NamingLine.Begin, walk.NamingLine.End, walk.NamingText);
      }
      HoldLine(reader, ConnectionSlot, line.Text);
    }
    // A call's search keeps the bytes from its number line on; nothing before is needed.
    if (log.KeepsBytes) {
      KeepLogBytesFrom(log, StartsCallSearch(line.Markers) ? LineBytes(reader, line).Begin
                                                             : NothingToKeep);
    }
    if (StartsCallSearch(line.Markers)) {
      if (TakeCall(walk, call)) return true;
      walk.More = ReadMarkedLine(reader, line);  // a call of no length ends at its elapsed line
      continue;
    }
    if (walk.ListsEveryNumber && line.Markers.AnyNumber) {
      TakeOtherNumber(walk, call);
      return true;
    }
    walk.More = ReadMarkedLine(reader, line);
  }
  return false;
}

}  // namespace tolrep
