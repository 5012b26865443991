#include "calls/list_calls.h"

#include <cstring>
#include <memory>
#include <string_view>

#include "analysis/call_walk.h"
#include "calls/call_fields.h"
#include "calls/call_groups.h"
#include "calls/call_rows.h"
#include "calls/call_slice.h"
#include "calls/plain_bytes.h"
#include "calls/tail_memo.h"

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
  char Iso[16]{};  // 16 bytes: a row copies the date in one move
  std::size_t Size = 0;
};

std::string_view DateOf(LineDate& date, std::string_view numberLine) {
  if (numberLine.size() < 8) return {date.Iso, 0};
  if (!date.HasPrefix || std::memcmp(date.Prefix, numberLine.data(), 8) != 0) {
    std::memcpy(date.Prefix, numberLine.data(), 8);
    date.HasPrefix = true;
    date.Size = IsoDateInto(numberLine, date.Iso);
  }
  return {date.Iso, date.Size};
}

// Rows made in place, moved to the output's pending bytes a batch at a time: one copy of many
// rows costs less than one of each.
constexpr std::size_t RowBatchSize = 16 * 1024;
struct RowBatch {
  std::unique_ptr<char[]> Bytes = std::make_unique_for_overwrite<char[]>(RowBatchSize + CallRowRoom);
  std::size_t Used = 0;
  PairMemo Pairs;
};

void MoveRows(RowBatch& batch, CallsOutput& output) {
  output.Pending.append(batch.Bytes.get(), batch.Used);
  batch.Used = 0;
}

// The call's row into the batch, or where one of its fields needs care, into the output after
// the batch.
void PutRow(RowBatch& batch, CallsOutput& output, const WalkCall& call, std::string_view isoDate) {
  const RowPair pair = SystemAndNumberOf(batch.Pairs, call);
  // The date is empty or ten characters, in Iso's 16 bytes.
  if (pair.Plain && IsPlainField(call.ActualText)) {
    char* const at = batch.Bytes.get() + batch.Used;
    const char* const end =
        PutPlainCallRow(at, call, isoDate, IsoTimeOf(call.NumberLine), pair.Text);
    batch.Used += static_cast<std::size_t>(end - at);
    if (batch.Used < RowBatchSize) return;
  } else {
    MoveRows(batch, output);
    AppendCallRow(output.Pending, call, isoDate, SystemOf(call));
  }
  MoveRows(batch, output);
  WriteCallsOutputIfDue(output);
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
  // Rows fill many pieces; a second thread writes each while the next is made. The slice
  // writes from the log itself and needs its bytes out in order, at once.
  if (rows) WritePiecesAhead(output);
  if (rows) AppendCallsHeader(output.Pending);
  const bool ranged = !options.From.empty() || !options.To.empty();
  const bool needsDate = ranged || rows || options.By == CallGroup::Month;
  WalkCall call;
  LineDate date;
  std::unique_ptr<RowBatch> batch;
  if (rows) batch = std::make_unique<RowBatch>();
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
        PutRow(*batch, output, call, isoDate);
      }
    }
    if (!rows) WriteCallsOutputIfDue(output);
    if (output.Error != 0) break;
  }
  CloseWalkStores(walk);
  CloseStore(slice.HeldSearchText);
  if (output.Error != 0) return;
  if (rows) MoveRows(*batch, output);
  if (options.By != CallGroup::None) AppendGroupRows(output.Pending, groups);
}

}  // namespace tolrep
