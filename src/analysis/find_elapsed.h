#pragma once
#include <string>

#include "analysis/field_conversions.h"
#include "analysis/marked_lines.h"

namespace tolrep {

// How the search for a call's elapsed-time line ended.
enum class ElapsedEnd {
  Found,           // an "Elapsed" line with a length
  NoLength,        // an "Elapsed" line of a connection of no length (00:00:00)
  ConnectionLine,  // a "Connected with" line came first; it is left in line
  LogEnded,        // the log ended first
};

// Reads on from a number line until its "Elapsed" line, a new connection or the end of the
// log, every line counted (each before its read, where the scan counts after it). On Found,
// actualText holds the duration as the log writes it (hh:mm:ss) and length its parts and charged
// minutes; otherwise both are left as they were.
ElapsedEnd FindElapsed(MarkedLineReader& reader, MarkedLine& line, std::string& actualText,
                       CallLength& length);

}  // namespace tolrep
