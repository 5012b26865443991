#pragma once
// The slice: the log lines that make the rows of the chosen calls, byte for byte with their line
// ends (the line that named the call's system, its number line, the lines its length search
// read), each line once and in the log's order, so that the report of the slice shows those
// calls with the same rows.
#include <cstdint>
#include <string>

#include "analysis/call_walk.h"

namespace tolrep {

struct SliceWriter {
  std::int64_t WrittenUpTo = 0;  // the file offset after the last byte written
  char LastByte = '\0';
  bool Written = false;
};

// Appends the lines of a call that has a row (and nothing for one that has none).
void AppendSliceOfCall(std::string& out, SliceWriter& slice, const LogChannel& log,
                       const WalkCall& call);
}  // namespace tolrep
