#pragma once
// The slice: the log lines behind the rows of the chosen calls, byte for byte with their line
// ends (the line that named the call's system, its number line, the lines its length search
// read), each line once and in the log's order, so that the report of the slice shows those
// calls with the same rows. Whether a call is chosen is known at its number line, so its search
// is written on as the log reads it: what is kept is the naming line and the number line, not
// a search, however long it runs; and what is kept is in stores (analysis/byte_store.h) and
// written out piece by piece, so that a line of any length takes bounded memory. A chosen call
// of no length (no row) is in the slice too: its lines give no row in the slice's report
// either, and it leaves the system name as it found it.
#include <cstdint>

#include "analysis/call_walk.h"
#include "calls/calls_output.h"

namespace tolrep {

struct SliceWriter {
  std::int64_t WrittenUpTo = 0;  // the file offset after the last byte written
  char LastByte = '\0';
  bool Written = false;
  // The search of a call of no length outside the range whose number line is its connection
  // line, kept with its bytes until a later call that this line names is written.
  ByteRange HeldSearch{};
  ByteStore HeldSearchText{};
};

// Takes a call the walk handed out (it stops before each search: CallWalk::StopsBeforeSearch).
// For a chosen one, before its search (SearchAhead): its naming line and number line are
// written out, and the log is set to write its search on as it reads it; after its search,
// the rest of the search is written and the log writes nothing more on. A call not chosen
// whose number line stands in the slice already (a connection line that cut the search
// written last) comes along whole the same way. Of another call not chosen nothing of its
// search is kept, unless its number line is its own connection line as well and it turns out
// to be of no length: its search is held, to be written with that line if it names a chosen
// call, so that the search ends there as it does in the log.
void SliceCall(CallsOutput& output, SliceWriter& slice, LogChannel& log, const WalkCall& call,
               bool chosen);

}  // namespace tolrep
