#pragma once
#include <cstdint>

namespace tolrep {

struct CallWalk;

// How the search for a call's elapsed-time line ended.
enum class ElapsedEnd {
  Found,           // an "Elapsed" line with a length
  NoLength,        // an "Elapsed" line of a connection of no length (00:00:00)
  ConnectionLine,  // a "Connected with" line came first; it is left in the walk's line
  LogEnded,        // the log ended first
};

// Reads on from the walk's number line until its "Elapsed" line, a new connection or the end of
// the log, every line counted (each before its read, where the scan counts after it). On Found,
// the walk's ActualText holds the duration as the log writes it (hh:mm:ss) and its Length the
// parts and charged minutes; otherwise both are left as they were. searchEnd becomes the file
// offset after the last line read, where the log keeps bytes (KeepsBytes). Number lines read on
// the way are kept in the walk's Skipped when it lists every number.
ElapsedEnd FindElapsed(CallWalk& walk, std::int64_t& searchEnd);

}  // namespace tolrep
