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
  // The search of a call of no length whose number line is its connection line, kept with its
  // bytes until a later call that this line names is written.
  ByteRange HeldSearch{};
  std::string HeldSearchText{};
};

// Appends the lines of a chosen call that has a row (and nothing for one that has none). Every
// call of no length is handed in too, chosen or not: where its number line stands in the slice
// (a connection line that cut a search, or named a call), its search is written with it, so
// that it ends there as it does in the log, with no row.
void AppendSliceOfCall(std::string& out, SliceWriter& slice, const LogChannel& log,
                       const WalkCall& call, bool chosen);
}  // namespace tolrep
