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

// A call of no length outside the range, on a line that is its own connection line as well:
// a line that starts a search wherever it stands.
void TakeZeroLengthCall(std::string& out, SliceWriter& slice, const LogChannel& log,
                        const WalkCall& call) {
  const ByteRange search{call.NumberBytes.Begin, call.SearchEnd};
  if (slice.Written && slice.WrittenUpTo > search.Begin) {
    // The line cut the search of the call written last: its own search follows it.
    AppendRange(out, slice, log, search);
    return;
  }
  // The line may yet name a call of the slice.
  slice.HeldSearch = search;
  slice.HeldSearchText.clear();
  AppendLogBytes(log, search.Begin, search.End, slice.HeldSearchText);
}

bool IsOwnConnectionLine(const WalkCall& call) {
  return call.NamingLine.End > call.NamingLine.Begin &&
         call.NamingLine.Begin == call.NumberBytes.Begin;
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
  if (!chosen) {
    if (!call.SearchAhead) {
      if (call.Status == CallStatus::ZeroLength && IsOwnConnectionLine(call)) {
        TakeZeroLengthCall(output.Pending, slice, log, call);
      }
    } else if (!IsOwnConnectionLine(call)) {
      KeepLogBytesFrom(log, NothingToKeep);  // nothing of its search is needed
    }
    return;
  }
  if (call.SearchAhead) {
    StartSliceOfCall(output, slice, log, call);
  } else {
    FinishSliceOfCall(output, slice, log, call);
  }
}

}  // namespace tolrep
