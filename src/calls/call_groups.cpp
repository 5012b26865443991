/*
 * Counts calls per group and writes the groups out as CSV. AddToGroup works out the key from the
 * call, creates the group with zero sums at its first call and leaves the counting to AddCallSums,
 * where the status alone picks the counter. AppendGroupRows reads the map in key order, so the
 * rows come out sorted however the calls arrived.
 */
#include "calls/call_groups.h"

#include "calls/call_fields.h"

namespace tolrep {

namespace {

}  // namespace

void AddCallSums(GroupSums& sums, const WalkCall& call) {
  switch (call.Status) {
    case CallStatus::Reported:
      ++sums.Calls;
      sums.ChargedMinutes += ChargedMinutesOf(call.Length);
      sums.Seconds += SecondsOf(call.Length);
      break;
    case CallStatus::NoLength:
      ++sums.NoLength;
      break;
    case CallStatus::ZeroLength:
      ++sums.ZeroLength;
      break;
    case CallStatus::NotLongDistance:
      ++sums.NotLongDistance;
      break;
    case CallStatus::Skipped:
      ++sums.Skipped;
      break;
  }
}

namespace {

// The group's key as its column shows it, before CSV quoting.
std::string GroupKey(CallGroup by, const WalkCall& call, const std::string& isoDate) {
  switch (by) {
    case CallGroup::Month:
      // Year and month: 2024-03-15 goes under 2024-03. An empty date gives an empty key, so
      // undated calls share a group.
      return isoDate.substr(0, 7);
    case CallGroup::System:
      return LogTextOf(SystemOf(call), true);
    case CallGroup::Number:
      return LogTextOf(DialledNumberOf(call.NumberLine, call.Status), true);
    case CallGroup::All:
    case CallGroup::None:
      break;
  }
  return "all";
}

}  // namespace

void AddToGroup(CallGroups& groups, CallGroup by, const WalkCall& call,
                const std::string& isoDate) {
  AddCallSums(groups[GroupKey(by, call, isoDate)], call);
}

void AppendGroupRows(std::string& out, const CallGroups& groups) {
  out.append(
      "group,calls,charged_minutes,seconds,no_length,zero_length,not_long_distance,skipped\r\n");
  for (const auto& [key, sums] : groups) {
    AppendCsvField(out, key);
    // The order must match the header's columns after group.
    for (const std::int64_t value : {sums.Calls, sums.ChargedMinutes, sums.Seconds, sums.NoLength,
                                     sums.ZeroLength, sums.NotLongDistance, sums.Skipped}) {
      out.push_back(',');
      AppendNumberField(out, value);
    }
    out.append("\r\n");
  }
}

}  // namespace tolrep
