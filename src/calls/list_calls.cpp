#include "calls/list_calls.h"

#include <cstring>
#include <string_view>

#include "analysis/call_walk.h"
#include "calls/call_fields.h"
#include "calls/call_groups.h"
#include "calls/call_rows.h"
#include "calls/call_slice.h"

namespace tolrep {

namespace {

bool InRange(const CallsOptions& options, std::string_view isoDate) {
  if (isoDate.empty()) return false;
  return (options.From.empty() || options.From <= isoDate) &&
         (options.To.empty() || isoDate <= options.To);
}

// The date of the number lines, worked out again only where a line's first eight characters
// differ from those of the line before: most calls share their day with the one before.
struct LineDate {
  char Prefix[8]{};
  bool HasPrefix = false;
  char Iso[10]{};
  std::size_t Size = 0;
};

std::string_view DateOf(LineDate& date, std::string_view numberLine) {
  if (numberLine.size() < 8) return {};
  if (!date.HasPrefix || std::memcmp(date.Prefix, numberLine.data(), 8) != 0) {
    std::memcpy(date.Prefix, numberLine.data(), 8);
    date.HasPrefix = true;
    date.Size = IsoDateInto(numberLine, date.Iso);
  }
  return {date.Iso, date.Size};
}

}  // namespace

void ListCalls(const CallsOptions& options, LogChannel& log, CallsOutput& output) {
  log.KeepsBytes = options.Slice;
  CallWalk walk{.Reader{.Log = log,
                        .ElapsedInSearchOnly = true,
                        .ListsAnyNumber = true},
                .ListsEveryNumber = true,
                .StopsBeforeSearch = options.Slice,
                .LeavesOutSkipped = options.Slice};
  // Every store of the listing holds in memory what the log's does (tests make it small).
  BoundWalkMemory(walk, log.Kept.MemoryBound);
  CallGroups groups;
  // One group for all: its sums are at hand without a key.
  GroupSums* const all = options.By == CallGroup::All ? &groups["all"] : nullptr;
  SliceWriter slice;
  slice.HeldSearchText.MemoryBound = log.Kept.MemoryBound;
  const bool rows = options.By == CallGroup::None && !options.Slice;
  if (rows) AppendCallsHeader(output.Pending);
  const bool ranged = !options.From.empty() || !options.To.empty();
  const bool needsDate = ranged || rows || options.By == CallGroup::Month;
  WalkCall call;
  LineDate date;
  std::string_view isoDate;
  while (ReadCall(walk, call)) {
    if (needsDate) isoDate = DateOf(date, call.NumberLine);
    const bool chosen = !ranged || InRange(options, isoDate);
    if (options.Slice) {
      SliceCall(output, slice, log, call, chosen);
    } else if (chosen) {
      if (all != nullptr) {
        AddCallSums(*all, call);
      } else if (!rows) {
        AddToGroup(groups, options.By, call, isoDate);
      } else {
        AppendCallRow(output.Pending, call, isoDate, SystemOf(call));
      }
    }
    WriteCallsOutputIfDue(output);
    if (output.Error != 0) break;
  }
  CloseWalkStores(walk);
  CloseStore(slice.HeldSearchText);
  if (output.Error != 0) return;
  if (options.By != CallGroup::None) AppendGroupRows(output.Pending, groups);
}

}  // namespace tolrep
