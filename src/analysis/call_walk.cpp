#include "analysis/call_walk.h"

#include <cstring>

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
  call.NamingText = nullptr;
  call.NumberBytes = {};
  call.SearchEnd = 0;
  call.SearchAhead = false;
}

// How a skipped number line stands in the walk's store: this, then the system name's bytes,
// then the line's.
struct SkippedRecord {
  std::int64_t LineNumber = 0;
  std::uint32_t SystemSize = 0;
  std::uint32_t TextSize = 0;
};

// Hands out the next number line that a search read, once the searching call is out. Not
// inline: its buffer would give ReadCall, which runs for every number line, a stack guard.
[[gnu::noinline]] bool TakeSkipped(CallWalk& walk, WalkCall& call) {
  if (walk.SkippedTaken == StoreSize(walk.Skipped)) {
    ClearStore(walk.Skipped);
    walk.SkippedTaken = 0;
    return false;
  }
  char head[sizeof(SkippedRecord)];
  ReadFromStore(walk.Skipped, walk.SkippedTaken, head, sizeof head);
  walk.SkippedTaken += static_cast<std::int64_t>(sizeof head);
  SkippedRecord record;
  std::memcpy(&record, head, sizeof record);
  walk.SkippedSystem.clear();
  AppendFromStore(walk.Skipped, walk.SkippedTaken, record.SystemSize, walk.SkippedSystem);
  walk.SkippedTaken += record.SystemSize;
  walk.SkippedText.clear();
  AppendFromStore(walk.Skipped, walk.SkippedTaken, record.TextSize, walk.SkippedText);
  walk.SkippedTaken += record.TextSize;
  ClearCall(call);
  call.Status = CallStatus::Skipped;
  call.LineNumber = record.LineNumber;
  call.NumberLine = walk.SkippedText;
  call.NameFrom = SystemName::Nothing;  // the name itself, kept in NameText
  call.NameText = walk.SkippedSystem;
  return true;
}

// A number line whose number does not begin with 1, outside a search.
void TakeOtherNumber(CallWalk& walk, WalkCall& call) {
  ClearCall(call);
  call.Status = CallStatus::NotLongDistance;
  call.LineNumber = LinesReadSoFar(walk.Reader);
  call.NumberLine = walk.Line.Text;
  SetName(walk, call);
  if (walk.Reader.Log.KeepsBytes) {
    call.NumberBytes = LineBytes(walk.Reader, walk.Line);
    call.SearchEnd = call.NumberBytes.End;
  }
}

// The long-distance call of the number line in the walk's line: its search and its outcome.
// False for a call of no length where the walk hands out only calls with a row.
bool TakeCall(CallWalk& walk, WalkCall& call) {
  MarkedLineReader& reader = walk.Reader;
  HoldLine(reader, NumberSlot, walk.Line.Text);
  // Every field is set here, once: this runs for every call of the report.
  call.LineNumber = LinesReadSoFar(reader);
  if (walk.ListsEveryNumber) {
    call.NumberBytes = reader.Log.KeepsBytes ? LineBytes(reader, walk.Line) : ByteRange{};
    const bool named = walk.Name == SystemName::ConnectionLine;
    call.NamingLine = named ? walk.NamingLine : ByteRange{};
    call.NamingText = named ? &walk.NamingText : nullptr;
    // Handed out once before the search, where the caller asks for it; the next ReadCall
    // comes back here for the search.
    const bool before = walk.StopsBeforeSearch && !walk.SearchAhead;
    walk.SearchAhead = before;
    call.SearchAhead = before;
    if (before) {
      call.Status = CallStatus::Reported;
      call.End = ElapsedEnd::Found;
      call.Row = 0;
      call.NumberLine = HeldText(reader, NumberSlot);
      SetName(walk, call);
      call.ActualText = {};
      call.Length = {};
      call.SearchEnd = call.NumberBytes.End;
      return true;
    }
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
    walk.ZeroLengthCalls += walk.CountsRowlessCalls ? 1 : 0;
    return walk.ListsEveryNumber && !walk.CountsRowlessCalls;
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

void KeepSkippedLine(CallWalk& walk, std::string_view text, std::string_view system,
                     std::int64_t lineNumber) {
  const SkippedRecord record{lineNumber, static_cast<std::uint32_t>(system.size()),
                             static_cast<std::uint32_t>(text.size())};
  char head[sizeof record];
  std::memcpy(head, &record, sizeof record);
  AppendToStore(walk.Skipped, head, sizeof head);
  AppendToStore(walk.Skipped, system.data(), system.size());
  AppendToStore(walk.Skipped, text.data(), text.size());
}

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
  if (StoreSize(walk.Skipped) != 0 && TakeSkipped(walk, call)) return true;
  MarkedLineReader& reader = walk.Reader;
  LogChannel& log = reader.Log;
  // The last call's bytes are used: a line that cut its search is kept until it is looked at.
  // After a stop before a search, the caller has said what to keep of it.
  if (log.KeepsBytes && !walk.LineWaiting && !walk.SearchAhead) {
    KeepLogBytesFrom(log, NothingToKeep);
  }
  if (walk.SearchAhead) {
    // The call handed out before its search: its number line is still the walk's line.
    if (TakeCall(walk, call)) return true;
    walk.More = ReadMarkedLine(reader, walk.Line);
  } else if (!walk.Started) {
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
      if (log.KeepsBytes) {
        walk.NamingLine = LineBytes(reader, line);
        ClearStore(walk.NamingText);
        StoreLogBytes(log, walk.NamingLine.Begin, walk.NamingLine.End, walk.NamingText);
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
      if (!walk.CountsRowlessCalls) {
        TakeOtherNumber(walk, call);
        return true;
      }
      ++walk.OtherNumbers;
    }
    walk.More = ReadMarkedLine(reader, line);
  }
  return false;
}

}  // namespace tolrep
