#include "calls/list_calls.h"

#include "analysis/call_walk.h"
#include "calls/call_fields.h"
#include "calls/call_groups.h"
#include "calls/call_rows.h"
#include "calls/call_slice.h"

namespace tolrep {

namespace {

bool InRange(const CallsOptions& options, const std::string& isoDate) {
  if (isoDate.empty()) return false;
  return (options.From.empty() || options.From <= isoDate) &&
         (options.To.empty() || isoDate <= options.To);
}

}  // namespace

void ListCalls(const CallsOptions& options, LogChannel& log, CallsOutput& output) {
  log.KeepsBytes = options.Slice;
  CallWalk walk{.Reader{.Log = log,
                        .ElapsedInSearchOnly = true,
                        .ListsAnyNumber = true},
                .ListsEveryNumber = true};
  CallGroups groups;
  // One group for all: its sums are at hand without a key.
  GroupSums* const all = options.By == CallGroup::All ? &groups["all"] : nullptr;
  SliceWriter slice;
  const bool rows = options.By == CallGroup::None && !options.Slice;
  if (rows) AppendCallsHeader(output.Pending);
  const bool ranged = !options.From.empty() || !options.To.empty();
  const bool needsDate = ranged || rows || options.By == CallGroup::Month;
  WalkCall call;
  std::string isoDate;
  char date[10];
  while (ReadCall(walk, call)) {
    if (needsDate) isoDate.assign(date, IsoDateInto(call.NumberLine, date));
    if (!ranged || InRange(options, isoDate)) {
      if (options.Slice) {
        AppendSliceOfCall(output.Pending, slice, log, call);
      } else if (all != nullptr) {
        AddCallSums(*all, call);
      } else if (!rows) {
        AddToGroup(groups, options.By, call, isoDate);
      } else {
        AppendCallRow(output.Pending, call, isoDate);
      }
    }
    WriteCallsOutputIfDue(output);
    if (output.Error != 0) return;
  }
  if (options.By != CallGroup::None) AppendGroupRows(output.Pending, groups);
}

}  // namespace tolrep
