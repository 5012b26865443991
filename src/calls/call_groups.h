#pragma once
// The calls gathered by month, system, number or all at once, with 64-bit sums: a log of any
// length gives its totals. Memory grows with the number of groups only.
#include <cstdint>
#include <map>
#include <string>

#include "analysis/call_walk.h"
#include "calls/calls_options.h"

namespace tolrep {

struct GroupSums {
  std::int64_t Calls = 0;  // reported ones
  std::int64_t ChargedMinutes = 0;
  std::int64_t Seconds = 0;
  std::int64_t NoLength = 0;
  std::int64_t ZeroLength = 0;
  std::int64_t NotLongDistance = 0;
  std::int64_t Skipped = 0;
};

// Group key (as the group column writes it, UTF-8) to its sums, sorted by key.
using CallGroups = std::map<std::string, GroupSums>;

// Adds a call to the sums.
void AddCallSums(GroupSums& sums, const WalkCall& call);
// Adds a call whose date is isoDate to its group.
void AddToGroup(CallGroups& groups, CallGroup by, const WalkCall& call,
                const std::string& isoDate);
// The header and one row per group, CR LF ended.
void AppendGroupRows(std::string& out, const CallGroups& groups);

}  // namespace tolrep
