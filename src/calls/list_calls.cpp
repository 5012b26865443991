#include "calls/list_calls.h"

#include <memory>
#include <string_view>

#include "analysis/call_walk.h"
#include "calls/call_fields.h"
#include "calls/call_groups.h"
#include "calls/call_records.h"
#include "calls/call_rows.h"
#include "calls/call_slice.h"

namespace tolrep {

namespace {

bool InRange(const CallsOptions& options, std::string_view isoDate) {
  if (isoDate.empty()) return false;
  return (options.From.empty() || options.From <= isoDate) &&
         (options.To.empty() || isoDate <= options.To);
}

// The records of the rows: put in the stage, moved on from there, and handed to the writer
// (which makes the rows) when they fill a piece.
struct RowRecords {
  CallRecords Stage = NewRecordStage();
  CallRecords Records;
};

void MoveStage(RowRecords& rows, CallsOutput& output) {
  if (!MoveStagedRecords(rows.Stage, rows.Records)) {
    HandCallRecords(output, rows.Records);
    MakeRecordsRoom(rows.Records, rows.Stage.Used);
    MoveStagedRecords(rows.Stage, rows.Records);
  }
  if (rows.Records.Used >= CallRecordsPiece) HandCallRecords(output, rows.Records);
}

void PutRecord(RowRecords& rows, CallsOutput& output, const WalkCall& call) {
  if (!PutCallRecord(rows.Stage, call)) {
    MoveStage(rows, output);
    MakeRecordRoom(rows.Stage, call);
    PutCallRecord(rows.Stage, call);
  }
  if (rows.Stage.Used >= RecordStageSize) MoveStage(rows, output);
}

}  // namespace

void ListCalls(const CallsOptions& options, LogChannel& log, CallsOutput& output) {
  log.KeepsBytes = options.Slice;
  CallWalk walk{.Reader{.Log = log,
                        .ElapsedInSearchOnly = true,
                        .ListsAnyNumber = true},
                .ListsEveryNumber = true,
                .StopsBeforeSearch = options.Slice,
                .LeavesOutSkipped = options.Slice,
                // For the sums of all calls of all dates, the calls without a row are only counted.
                .CountsRowlessCalls = options.By == CallGroup::All && options.From.empty() &&
                                      options.To.empty()};
  // Every store of the listing holds in memory what the log's does (tests make it small).
  BoundWalkMemory(walk, log.Kept.MemoryBound);
  CallGroups groups;
  // One group for all: its sums are at hand without a key.
  GroupSums* const all = options.By == CallGroup::All ? &groups["all"] : nullptr;
  SliceWriter slice;
  slice.HeldSearchText.MemoryBound = log.Kept.MemoryBound;
  const bool rows = options.By == CallGroup::None && !options.Slice;
  // Rows fill many pieces; a second thread makes and writes each while the walk reads on (the
  // walk puts each call's record, the thread makes the rows). The slice writes from the log
  // itself and needs its bytes out in order, at once.
  if (rows) WritePiecesAhead(output);
  if (options.Slice) WritePiecesDirectly(output);
  if (rows) AppendCallsHeader(output.Pending);
  const bool ranged = !options.From.empty() || !options.To.empty();
  const bool needsDate = ranged || options.By == CallGroup::Month;
  WalkCall call;
  LineDate date;
  std::unique_ptr<RowRecords> records;
  if (rows) records = std::make_unique<RowRecords>();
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
        PutRecord(*records, output, call);
      }
    }
    if (!rows) WriteCallsOutputIfDue(output);
    if (output.Error != 0) break;
  }
  CloseWalkStores(walk);
  CloseStore(slice.HeldSearchText);
  if (output.Error != 0) return;
  if (rows) {
    MoveStage(*records, output);
    HandCallRecords(output, records->Records);
  }
  if (all != nullptr) {
    all->ZeroLength += walk.ZeroLengthCalls;
    all->NotLongDistance += walk.OtherNumbers;
  }
  if (options.By != CallGroup::None) AppendGroupRows(output.Pending, groups);
}

}  // namespace tolrep
