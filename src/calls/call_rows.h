#pragma once
// One CSV row per number line, in the order of the log.
#include <string>

#include "analysis/call_walk.h"

namespace tolrep {

// The header row, CR LF ended.
void AppendCallsHeader(std::string& out);
// The row of a call whose date (IsoDateOf its number line) is isoDate, CR LF ended.
void AppendCallRow(std::string& out, const WalkCall& call, const std::string& isoDate);

}  // namespace tolrep
