#include "calls/call_slice.h"

#include <string>

namespace tolrep {

namespace {

// Appends the part of range not yet written; its bytes are text when given, else the log's.
void AppendRange(std::string& out, SliceWriter& slice, const LogChannel& log, ByteRange range,
                 std::string_view text = {}) {
  const std::int64_t from = range.Begin > slice.WrittenUpTo ? range.Begin : slice.WrittenUpTo;
  if (from >= range.End) return;
  const std::size_t start = out.size();
  if (text.empty()) {
    AppendLogBytes(log, from, range.End, out);
  } else {
    out.append(text.substr(static_cast<std::size_t>(from - range.Begin)));
  }
  if (out.size() == start) return;
  // A line that ended in a lone CR (no LF came next in the log) followed here by a line that
  // begins with LF would take that LF as its line end: a NUL between them, which the line rules
  // drop, keeps both lines as they were.
  if (slice.Written && from != slice.WrittenUpTo && slice.LastByte == '\r' && out[start] == '\n') {
    out.insert(start, 1, '\0');
  }
  slice.LastByte = out.back();
  slice.WrittenUpTo = range.End;
  slice.Written = true;
}

// A call of no length outside the range, on a line that is its own connection line as well
// (a line that starts a search wherever it stands): the line may yet name a call of the
// slice, which then brings this search along.
void HoldZeroLengthSearch(SliceWriter& slice, const LogChannel& log, const WalkCall& call) {
  slice.HeldSearch = {call.NumberBytes.Begin, call.SearchEnd};
  slice.HeldSearchText.clear();
  AppendLogBytes(log, slice.HeldSearch.Begin, slice.HeldSearch.End, slice.HeldSearchText);
}

bool IsOwnConnectionLine(const WalkCall& call) {
  return call.NamingLine.End > call.NamingLine.Begin &&
         call.NamingLine.Begin == call.NumberBytes.Begin;
}

// True when the call's number line stands in the slice already: a connection line that cut
// the search written last and starts a call of its own.
bool StandsInSlice(const SliceWriter& slice, const WalkCall& call) {
  return slice.Written && IsOwnConnectionLine(call) &&
         slice.WrittenUpTo > call.NumberBytes.Begin;
}

void StartSliceOfCall(CallsOutput& output, SliceWriter& slice, LogChannel& log,
                      const WalkCall& call) {
  if (call.NamingLine.End > call.NamingLine.Begin &&
      call.NamingLine.Begin == slice.HeldSearch.Begin && !slice.HeldSearchText.empty()) {
    // Named by the line of a call of no length: that call's search comes with the line.
    AppendRange(output.Pending, slice, log, slice.HeldSearch, slice.HeldSearchText);
  } else {
    AppendRange(output.Pending, slice, log, call.NamingLine, call.NamingText);
  }
  AppendRange(output.Pending, slice, log, call.NumberBytes);
  // What comes before the search is out before the log writes the search on.
  WriteCallsPending(output);
  if (output.Error != 0) return;
  KeepLogBytesFrom(log, NothingToKeep);
  log.PassTo = output.File;
  log.PassFrom = slice.WrittenUpTo > call.NumberBytes.End ? slice.WrittenUpTo
                                                          : call.NumberBytes.End;
  log.PassError = 0;
}

void FinishSliceOfCall(CallsOutput& output, SliceWriter& slice, LogChannel& log,
                       const WalkCall& call) {
  if (log.PassTo == nullptr) return;
  log.PassTo = nullptr;
  if (log.PassError != 0) {
    output.Error = log.PassError;
    return;
  }
  if (log.PassFrom != NothingToKeep && log.PassFrom > slice.WrittenUpTo) {
    slice.WrittenUpTo = log.PassFrom;
    slice.LastByte = log.LastPassed;
    slice.Written = true;
  }
  log.PassFrom = NothingToKeep;
  // The rest of the search is in the block at hand.
  AppendRange(output.Pending, slice, log, {call.NumberBytes.Begin, call.SearchEnd});
}

}  // namespace

void SliceCall(CallsOutput& output, SliceWriter& slice, LogChannel& log, const WalkCall& call,
               bool chosen) {
  if (!call.SearchAhead) {
    if (log.PassTo != nullptr) {
      FinishSliceOfCall(output, slice, log, call);
    } else if (!chosen && call.Status == CallStatus::ZeroLength && IsOwnConnectionLine(call)) {
      HoldZeroLengthSearch(slice, log, call);
    }
    return;
  }
  // A call whose line stands in the slice comes along whole, chosen or not: the slice's report
  // reads its search from that line, and must end it where the log does (for a call of no
  // length, with no row and no later call's length).
  if (chosen || StandsInSlice(slice, call)) {
    StartSliceOfCall(output, slice, log, call);
  } else if (!IsOwnConnectionLine(call)) {
    KeepLogBytesFrom(log, NothingToKeep);  // nothing of its search is needed
  }
}

}  // namespace tolrep
