#pragma once
// One CSV row per number line, in the order of the log.
#include <string>
#include <string_view>

#include "analysis/call_walk.h"

namespace tolrep {

// The system name of the rows, worked out once per connection line: most rows share theirs
// with the row before.
struct RowSystem {
  SystemName From = SystemName::Nothing;
  std::string Line;  // the connection line the name was worked out from
  std::string Name;
};

// The system name call's row shows (SystemOf), from the cache where it is the one before.
std::string_view SystemOfRow(RowSystem& cache, const WalkCall& call);

// The header row, CR LF ended.
void AppendCallsHeader(std::string& out);
// The row of a call whose date (IsoDateOf its number line) is isoDate and whose system name is
// system (SystemOf the call), CR LF ended.
void AppendCallRow(std::string& out, const WalkCall& call, std::string_view isoDate,
                   std::string_view system);

}  // namespace tolrep
