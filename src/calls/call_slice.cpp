#include "calls/call_slice.h"

namespace tolrep {

namespace {

void AppendRange(std::string& out, SliceWriter& slice, const LogChannel& log, ByteRange range) {
  const std::int64_t from = range.Begin > slice.WrittenUpTo ? range.Begin : slice.WrittenUpTo;
  if (from >= range.End) return;
  const std::size_t start = out.size();
  AppendLogBytes(log, from, range.End, out);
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

}  // namespace

void AppendSliceOfCall(std::string& out, SliceWriter& slice, const LogChannel& log,
                       const WalkCall& call) {
  if (call.Status != CallStatus::Reported && call.Status != CallStatus::NoLength) return;
  AppendRange(out, slice, log, call.NamingLine);
  AppendRange(out, slice, log, {call.NumberBytes.Begin, call.SearchEnd});
}

std::int64_t FirstByteStillNeeded(const CallWalk& walk) {
  // A connection line that cut a search names the next call.
  if (walk.LineWaiting) return LineBytes(walk.Reader, walk.Line).Begin;
  if (walk.Name == SystemName::ConnectionLine) return walk.NamingLine.Begin;
  const LogChannel& log = walk.Reader.Log;
  return log.BlockOffset + static_cast<std::int64_t>(log.Position);
}

}  // namespace tolrep
