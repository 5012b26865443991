#include "calls/call_slice.h"

#include <string>

namespace tolrep {

namespace {

// The bytes of the slice taken in one go, at most: the output is written between pieces.
constexpr std::size_t SlicePiece = 64 * 1024;

// Appends the part of range not yet written to the output, piece by piece; its bytes are in
// held when given (from range.Begin on), else in the log.
void AppendRange(CallsOutput& output, SliceWriter& slice, const LogChannel& log, ByteRange range,
                 const ByteStore* held = nullptr) {
  std::int64_t from = range.Begin > slice.WrittenUpTo ? range.Begin : slice.WrittenUpTo;
  if (from >= range.End) return;
  // A line that ended in a lone CR (no LF came next in the log) followed here by a line that
  // begins with LF would take that LF as its line end: a NUL between them, which the line rules
  // drop, keeps both lines as they were.
  const bool afterLoneCr = slice.Written && from != slice.WrittenUpTo && slice.LastByte == '\r';
  std::string& out = output.Pending;
  bool any = false;
  while (from < range.End) {
    const std::size_t start = out.size();
    if (held != nullptr) {
      const std::int64_t left = range.End - from;
      const std::size_t count = left < static_cast<std::int64_t>(SlicePiece)
                                    ? static_cast<std::size_t>(left)
                                    : SlicePiece;
      AppendFromStore(*held, from - range.Begin, count, out);
      from += static_cast<std::int64_t>(count);
    } else {
      from = AppendLogBytes(log, from, range.End, out, SlicePiece);
    }
    if (out.size() == start) continue;
    if (!any && afterLoneCr && out[start] == '\n') out.insert(start, 1, '\0');
    any = true;
    slice.LastByte = out.back();
    WriteCallsOutputIfDue(output);
  }
  if (!any) return;
  slice.WrittenUpTo = range.End;
  slice.Written = true;
}

// A call of no length outside the range, on a line that is its own connection line as well
// (a line that starts a search wherever it stands): the line may yet name a call of the
// slice, which then brings this search along.
void HoldZeroLengthSearch(SliceWriter& slice, const LogChannel& log, const WalkCall& call) {
  slice.HeldSearch = {call.NumberBytes.Begin, call.SearchEnd};
  ClearStore(slice.HeldSearchText);
  StoreLogBytes(log, slice.HeldSearch.Begin, slice.HeldSearch.End, slice.HeldSearchText);
}

bool IsOwnConnectionLine(const WalkCall& call) {
  return call.NamingLine.End > call.NamingLine.Begin &&
         call.NamingLine.Begin == call.NumberBytes.Begin;
}

// True when the call's number line stands in the slice already: a connection line that cut
// the search written last and starts a call of its own.
bool StandsInSlice(const SliceWriter& slice, const WalkCall& call) {
  return slice.Written && IsOwnConnectionLine(call) && slice.WrittenUpTo > call.NumberBytes.Begin;
}

void StartSliceOfCall(CallsOutput& output, SliceWriter& slice, LogChannel& log,
                      const WalkCall& call) {
  if (call.NamingLine.End > call.NamingLine.Begin &&
      call.NamingLine.Begin == slice.HeldSearch.Begin && StoreSize(slice.HeldSearchText) != 0) {
    // Named by the line of a call of no length: that call's search comes with the line.
    AppendRange(output, slice, log, slice.HeldSearch, &slice.HeldSearchText);
  } else {
    const bool text = call.NamingText != nullptr && StoreSize(*call.NamingText) != 0;
    AppendRange(output, slice, log, call.NamingLine, text ? call.NamingText : nullptr);
  }
  AppendRange(output, slice, log, call.NumberBytes);
  // What comes before the search is out before the log writes the search on.
  WriteCallsPending(output);
  if (output.Error != 0) return;
  KeepLogBytesFrom(log, NothingToKeep);
  log.PassTo = output.File;
  log.PassFrom =
      slice.WrittenUpTo > call.NumberBytes.End ? slice.WrittenUpTo : call.NumberBytes.End;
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
  AppendRange(output, slice, log, {call.NumberBytes.Begin, call.SearchEnd});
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
