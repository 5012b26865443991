#pragma once
// The calls of a listing of rows as records: what a row needs of a call, its texts copied, in a
// run of bytes that the writer thread turns into rows while the walk reads on. Putting a record
// costs the walk's thread a few moves; the row's fields are worked out on the other thread.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "analysis/call_walk.h"
#include "calls/call_fields.h"
#include "calls/short_moves.h"
#include "calls/tail_memo.h"

namespace tolrep {

// A run of records: Used bytes of the Size at Bytes.
struct CallRecords {
  std::unique_ptr<char[]> Bytes;
  std::size_t Size = 0;
  std::size_t Used = 0;
};

// Records are handed over once they fill this many bytes.
inline constexpr std::size_t CallRecordsPiece = 128 * 1024;

// What a record holds besides its texts, which follow it: the number line, the name text
// (WalkCall::NameText) and the duration.
struct CallRecordHead {
  std::int64_t Row = 0;
  std::int64_t LineNumber = 0;
  CallLength Length;
  std::uint32_t NumberSize = 0;
  std::uint32_t NameSize = 0;
  std::uint8_t ActualSize = 0;
  std::uint8_t Status = 0;
  std::uint8_t NameFrom = 0;
};

// Texts shorter than this go in by moves of a fixed size.
inline constexpr std::size_t RecordTextShort = 64;
// Room enough for a record whose texts are all short.
inline constexpr std::size_t RecordRoomMost = sizeof(CallRecordHead) + 3 * RecordTextShort;

namespace call_records {

// size bytes (below RecordTextShort) from from to at; reads only those bytes.
inline char* PutText(char* at, const char* from, std::size_t size) {
  static_assert(RecordTextShort <= 64);
  return PutShortBytes<32>(at, from, size);
}

// The head of call's record at at, field by field (a head put together first and then copied
// would be read back from stores of other sizes, which waits for them).
inline char* PutHead(char* at, const WalkCall& call) {
  const auto put = [at](std::size_t offset, auto value) {
    std::memcpy(at + offset, &value, sizeof value);
  };
  put(offsetof(CallRecordHead, Row), call.Row);
  put(offsetof(CallRecordHead, LineNumber), call.LineNumber);
  put(offsetof(CallRecordHead, Length), call.Length);
  put(offsetof(CallRecordHead, NumberSize), static_cast<std::uint32_t>(call.NumberLine.size()));
  put(offsetof(CallRecordHead, NameSize), static_cast<std::uint32_t>(call.NameText.size()));
  put(offsetof(CallRecordHead, ActualSize), static_cast<std::uint8_t>(call.ActualText.size()));
  put(offsetof(CallRecordHead, Status), static_cast<std::uint8_t>(call.Status));
  put(offsetof(CallRecordHead, NameFrom), static_cast<std::uint8_t>(call.NameFrom));
  return at + sizeof(CallRecordHead);
}

}  // namespace call_records

// PutCallRecord for a record with a long text, or where room may be short.
bool PutLongCallRecord(CallRecords& records, const WalkCall& call);

// Puts the record of a call (a number line handed out by the walk) after the records; false,
// with nothing put, where it does not fit in the room left.
inline bool PutCallRecord(CallRecords& records, const WalkCall& call) {
  const std::size_t number = call.NumberLine.size();
  const std::size_t name = call.NameText.size();
  const std::size_t actual = call.ActualText.size();
  if ((number | name | actual) >= RecordTextShort || records.Size - records.Used < RecordRoomMost) {
    return PutLongCallRecord(records, call);
  }
  using call_records::PutText;
  char* at = call_records::PutHead(records.Bytes.get() + records.Used, call);
  at = PutText(at, call.NumberLine.data(), number);
  at = PutText(at, call.NameText.data(), name);
  at = PutText(at, call.ActualText.data(), actual);
  records.Used = static_cast<std::size_t>(at - records.Bytes.get());
  return true;
}

// Makes empty records room enough for the record of call.
void MakeRecordRoom(CallRecords& records, const WalkCall& call);

// Records are made in a stage of their own first, a small run that stays in the cache of the
// thread that puts them, and moved to the run handed over once the stage holds this many bytes.
inline constexpr std::size_t RecordStageSize = 16 * 1024;
// A new stage, with room for records of short texts.
CallRecords NewRecordStage();
// Moves the staged records after the records, if they have room for them (true), in stores
// that pass the cache by: the writer thread reads them next, and a store into a line that the
// other thread read last waits for that line.
bool MoveStagedRecords(CallRecords& stage, CallRecords& records);
// Makes empty records room enough for size bytes and a piece.
void MakeRecordsRoom(CallRecords& records, std::size_t size);

// Reads the record at at into call (its texts viewed where the record holds them) and returns
// the next record's start.
const char* ReadCallRecord(const char* at, WalkCall& call);

// What the rows are made with: the memo of the text fields, the date of the lines, and rows
// made in place before they join the output a batch at a time.
struct RowMaker {
  static constexpr std::size_t BatchSize = 16 * 1024;
  std::unique_ptr<char[]> Batch;
  std::size_t Used = 0;
  PairMemo Pairs;
  LineDate Date;
};

// Appends the rows of the records, in their order, to out: the same bytes as a row made of each
// call (AppendCallRow).
void AppendRowsOfRecords(RowMaker& maker, const CallRecords& records, std::string& out);

}  // namespace tolrep
