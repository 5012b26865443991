#pragma once
// The calls of a log, one at a time, as the scan reads them: every number line with what became
// of it. The report (ScanLog) and the call listing (calls/) both read the log through this walk,
// so they read it by the very same rules.
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/byte_store.h"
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
  // Its bytes, where the log keeps bytes (LogChannel::KeepsBytes): the walk's store of them,
  // which holds NamingLine's bytes from its start; nullptr without a naming line.
  const ByteStore* NamingText = nullptr;
  ByteRange NumberBytes;        // the number line
  std::int64_t SearchEnd = 0;   // the end of the last line its length search read
  // Set where the walk stops before each search (StopsBeforeSearch): the call's number line,
  // handed out before its search is read; the next ReadCall reads the search and hands the
  // call out again with its outcome. Status and the length's fields mean nothing yet.
  bool SearchAhead = false;
};

struct CallWalk {
  MarkedLineReader Reader;
  // Set by the caller: hand out every number line (zero-length, not-long-distance and skipped
  // ones too); the reader must list them (ListsAnyNumber). Unset, as for the report, only the
  // calls with a row are handed out. The file offsets of a call's lines (NamingLine,
  // NumberBytes and SearchEnd) are given where the log keeps bytes (LogChannel::KeepsBytes)
  // and every number line is handed out; otherwise they stay empty.
  bool ListsEveryNumber = false;
  // Set by the caller (with ListsEveryNumber): hand out each long-distance call twice, at its
  // number line before its search (WalkCall::SearchAhead) and after it, so that the caller may
  // act before the search is read (the slice writes a search on as it is read). Where the log
  // keeps bytes, they are kept from the number line on when the call is handed out before its
  // search; the caller says what to keep of the search (KeepLogBytesFrom).
  bool StopsBeforeSearch = false;
  // Set by the caller: the number lines a search reads are not handed out (nothing is kept of
  // them, however many a search reads).
  bool LeavesOutSkipped = false;
  // Set by the caller (with ListsEveryNumber, without StopsBeforeSearch): the calls of no
  // length and the not-long-distance number lines outside a search are only counted, in
  // ZeroLengthCalls and OtherNumbers, not handed out (most number lines are such).
  bool CountsRowlessCalls = false;
  std::int64_t ZeroLengthCalls = 0;
  std::int64_t OtherNumbers = 0;
  SystemName Name = SystemName::Nothing;
  ByteRange NamingLine{};  // the connection line behind Name
  ByteStore NamingText{};  // its bytes, where the log keeps bytes
  std::int64_t CallCount = 0;
  MarkedLine Line{};
  bool Started = false;
  bool LineWaiting = false;  // Line is still to be looked at (a connection that cut a search)
  bool More = false;
  bool SearchAhead = false;  // the call of Line was handed out before its search
  std::string ActualText{};
  CallLength Length{};
  // The number lines a search read, kept until the searching call has been handed out: a
  // record each (SkippedRecord in call_walk.cpp), in a store, since a search without an end
  // may read millions of them. SkippedTaken is how far they have been handed out; the one
  // handed out last is in SkippedText and SkippedSystem.
  ByteStore Skipped{};
  std::int64_t SkippedTaken = 0;
  std::string SkippedText{};
  std::string SkippedSystem{};
};

// Sets the memory bound of the walk's stores (ByteStore::MemoryBound), before the walk starts.
inline void BoundWalkMemory(CallWalk& walk, std::size_t bound) {
  walk.NamingText.MemoryBound = bound;
  walk.Skipped.MemoryBound = bound;
}
// Gives back what the walk's stores hold, their temporary files too.
inline void CloseWalkStores(CallWalk& walk) {
  CloseStore(walk.NamingText);
  CloseStore(walk.Skipped);
}

// Keeps a number line that a search read, for ReadCall to hand out once the searching call
// is out; system is the name current in the walk, lineNumber the line's.
void KeepSkippedLine(CallWalk& walk, std::string_view text, std::string_view system,
                     std::int64_t lineNumber);

// The next number line of the log and what became of it; false at the end of the log. Where the
// log keeps bytes (KeepsBytes), those of the call's number line and its search stay at hand
// (AppendLogBytes) until the next ReadCall, and those of its naming line in NamingText; the log
// keeps nothing else for long: the bytes held grow with a call's search and a line's length only,
// and the memory they take stays within the stores' bounds.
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
