#pragma once
// The calls of a log, one at a time, as the scan reads them: every number line with what became
// of it. The report (ScanLog) and the call listing (calls/) both read the log through this walk,
// so they read it by the very same rules.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/field_conversions.h"
#include "analysis/find_elapsed.h"
#include "analysis/marked_lines.h"

namespace tolrep {

// What became of a number line.
enum class CallStatus {
  Reported,         // a row with its length
  NoLength,         // a row with "*Log Err*": the search met a connection or the log's end
  ZeroLength,       // a connection of no length: no row
  NotLongDistance,  // a dialled number that does not begin with 1: no row
  Skipped,          // a number line read while an earlier call's length was searched: no row
};

// File offsets of a line with its line end, or of a run of lines; empty when Begin == End.
struct ByteRange {
  std::int64_t Begin = 0;
  std::int64_t End = 0;
};

// Where the system name of the current connection comes from. The name is worked out only
// for a call that gets a row: most connection lines are followed by no long-distance call.
enum class SystemName { Nothing, ConnectionLine, Unknown };

// A number line read while a search ran, kept until the searching call has been handed out.
struct SkippedLine {
  std::string Text;
  std::string System;
  std::int64_t LineNumber = 0;
};

// One number line and what became of it. The views stay valid until the next ReadCall.
struct WalkCall {
  CallStatus Status = CallStatus::Reported;
  ElapsedEnd End = ElapsedEnd::Found;  // how the search ended (not for the last two statuses)
  std::int64_t Row = 0;                // the report's sequence number (the two row statuses)
  std::int64_t LineNumber = 0;         // of the number line, from 1
  std::string_view NumberLine;
  // The name the row shows, or the one current at the line: see SystemOf.
  SystemName NameFrom = SystemName::Nothing;
  std::string_view NameText;    // the connection line, or for a skipped line the name itself
  std::string_view ActualText;  // Reported: the duration as the log writes it (hh:mm:ss)
  CallLength Length;            // Reported: its parts and charged minutes
  ByteRange NamingLine;         // the connection line the system name comes from, if any
  std::string_view NamingText;  // its bytes, where the log keeps bytes (LogChannel::KeepsBytes)
  ByteRange NumberBytes;        // the number line
  std::int64_t SearchEnd = 0;   // the end of the last line its length search read
};

struct CallWalk {
  MarkedLineReader Reader;
  // Set by the caller: hand out every number line (zero-length, not-long-distance and skipped
  // ones too) with its bytes; the reader must list them (ListsAnyNumber). Unset, as for the
  // report, only the calls with a row are handed out, without their bytes (NamingLine,
  // NumberBytes and SearchEnd stay empty).
  bool ListsEveryNumber = false;
  SystemName Name = SystemName::Nothing;
  ByteRange NamingLine{};  // the connection line behind Name
  std::string NamingText{};  // its bytes, where the log keeps bytes
  std::int64_t CallCount = 0;
  MarkedLine Line{};
  bool Started = false;
  bool LineWaiting = false;  // Line is still to be looked at (a connection that cut a search)
  bool More = false;
  std::string ActualText{};
  CallLength Length{};
  std::vector<SkippedLine> Skipped{};
  std::size_t NextSkipped = 0;
};

// The next number line of the log and what became of it; false at the end of the log. Where the
// log keeps bytes (KeepsBytes), those of the call's number line and its search stay at hand
// (AppendLogBytes) until the next ReadCall, and those of its naming line in NamingText; the log
// keeps nothing else for long: the bytes held grow with a call's search and a line's length only.
bool ReadCall(CallWalk& walk, WalkCall& call);

// The system name current in the walk, as a row would show it.
std::string_view CurrentName(const CallWalk& walk);

// The system name of a call as its row shows it (the name current at its line, for one
// without a row).
std::string_view SystemOf(const WalkCall& call);

// Lines read so far, the line last handed out included.
inline std::int64_t LinesReadSoFar(const MarkedLineReader& reader) { return reader.LinesRead; }

// The file offsets of a line the reader just handed out, with its line end.
inline ByteRange LineBytes(const MarkedLineReader& reader, const MarkedLine& line) {
  const LogChannel& log = reader.Log;
  const std::int64_t end = log.BlockOffset + static_cast<std::int64_t>(log.Position);
  if (line.Text.data() == reader.RuleLine.data()) return {reader.RuleLineStart, end};
  return {log.BlockOffset + (line.Text.data() - log.Block.get()), end};
}

// The system name a "Connected with" line gives: "Manual Entry" for a manual entry, else the
// text after "with : " without trailing blanks, cut to 18 characters.
std::string_view SystemNamePart(std::string_view line);

}  // namespace tolrep
