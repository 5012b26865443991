#include "calls/call_slice.h"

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

}  // namespace

void AppendSliceOfCall(std::string& out, SliceWriter& slice, const LogChannel& log,
                       const WalkCall& call) {
  if (call.Status != CallStatus::Reported && call.Status != CallStatus::NoLength) return;
  AppendRange(out, slice, log, call.NamingLine, call.NamingText);
  AppendRange(out, slice, log, {call.NumberBytes.Begin, call.SearchEnd});
}

}  // namespace tolrep
