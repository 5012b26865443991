#pragma once
// One CSV row per number line, in the order of the log.
#include <string>
#include <string_view>

#include "analysis/call_walk.h"
#include "calls/tail_memo.h"

namespace tolrep {

// The most bytes PutPlainCallRow writes (a few more than the row may need).
inline constexpr std::size_t CallRowRoom = 256;

// The header row, CR LF ended.
void AppendCallsHeader(std::string& out);
// The row of a call whose date (IsoDateOf its number line) is isoDate and whose system name is
// system (SystemOf the call), CR LF ended.
void AppendCallRow(std::string& out, const WalkCall& call, std::string_view isoDate,
                   std::string_view system);
// The same row made at at, with CallRowRoom bytes of room there, for a call whose text fields
// (system, number and ActualText) are plain (IsPlainField) and whose date is empty or ten
// bytes; time is IsoTimeOf its number line, pair its system and number joined by a comma. The
// texts are copied in moves of a fixed size: 16 bytes must be readable from isoDate's first,
// and PairRoom from pair's. Returns the row's end.
char* PutPlainCallRow(char* at, const WalkCall& call, std::string_view isoDate,
                      std::string_view time, std::string_view pair);

}  // namespace tolrep
