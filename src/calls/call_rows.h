#pragma once
// One CSV row per number line, in the order of the log.
#include <string>
#include <string_view>

#include "analysis/call_walk.h"

namespace tolrep {

// The header row, CR LF ended.
void AppendCallsHeader(std::string& out);
// The row of a call whose date (IsoDateOf its number line) is isoDate and whose system name is
// system (SystemOf the call), CR LF ended.
void AppendCallRow(std::string& out, const WalkCall& call, std::string_view isoDate,
                   std::string_view system);

}  // namespace tolrep
