/*
 * Packs calls into a run of bytes, each as a fixed head and three texts with no gaps, and later
 * reads them back to make CSV rows. A put or a move that finds too little room returns false and
 * leaves both sides as they were, so the caller can hand the run over, make room in an empty one
 * and try again. AppendRowsOfRecords then walks a run from its start to Used, with nothing but the
 * sizes in each head to find the next record.
 */
#include "calls/call_records.h"

#include <algorithm>

#include "calls/call_rows.h"
#include "calls/plain_bytes.h"

namespace tolrep {

namespace {

std::size_t RecordSize(const WalkCall& call) {
  return sizeof(CallRecordHead) + call.NumberLine.size() + call.NameText.size() +
         call.ActualText.size();
}

char* PutAnyText(char* at, std::string_view text) {
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

}  // namespace

bool PutLongCallRecord(CallRecords& records, const WalkCall& call) {
  // Used never passes Size, so the unsigned subtraction cannot wrap.
  if (records.Size - records.Used < RecordSize(call)) return false;
  char* at = call_records::PutHead(records.Bytes.get() + records.Used, call);
  at = PutAnyText(at, call.NumberLine);
  at = PutAnyText(at, call.NameText);
  at = PutAnyText(at, call.ActualText);
  records.Used = static_cast<std::size_t>(at - records.Bytes.get());
  return true;
}

void MakeRecordRoom(CallRecords& records, const WalkCall& call) {
  // At least RecordRoomMost, so that a call with short texts can take the fast path of
  // PutCallRecord.
  const std::size_t need = std::max(RecordSize(call), RecordRoomMost);
  if (records.Size - records.Used >= need) return;
  records.Size = CallRecordsPiece + need;
  // The old bytes are dropped, not copied: records still in the run would be lost, hence the need
  // for it to be empty.
  records.Bytes = std::make_unique_for_overwrite<char[]>(records.Size);
  records.Used = 0;
}

CallRecords NewRecordStage() {
  CallRecords stage;
  stage.Size = RecordStageSize + RecordRoomMost;
  stage.Bytes = std::make_unique_for_overwrite<char[]>(stage.Size);
  return stage;
}

void MakeRecordsRoom(CallRecords& records, std::size_t size) {
  if (records.Size - records.Used >= size) return;
  records.Size = CallRecordsPiece + std::max(size, RecordStageSize + RecordRoomMost);
  records.Bytes = std::make_unique_for_overwrite<char[]>(records.Size);
  records.Used = 0;
}

bool MoveStagedRecords(CallRecords& stage, CallRecords& records) {
  if (records.Size - records.Used < stage.Used) return false;
  char* to = records.Bytes.get() + records.Used;
  const char* from = stage.Bytes.get();
  std::size_t size = stage.Used;
  // Both counts change before the copy; from here on size and the two pointers say what is left to
  // move.
  records.Used += size;
  stage.Used = 0;
#if defined(TOLREP_PLAIN_BYTES_SSE2)
  using plain_bytes::Load16;
  // The streaming stores need an address divisible by 16. A target 5 bytes past such an address
  // takes 11 single bytes first.
  while (size != 0 && (reinterpret_cast<std::uintptr_t>(to) & 15) != 0) {
    *to++ = *from++;
    --size;
  }
  // A line of 64 bytes a step, whole lines as the stores pass the cache.
  for (; size >= 64; to += 64, from += 64, size -= 64) {
    for (std::size_t at = 0; at < 64; at += 16) {
      _mm_stream_si128(reinterpret_cast<__m128i*>(to + at), Load16(from + at));
    }
  }
  for (; size >= 16; to += 16, from += 16, size -= 16) {
    _mm_stream_si128(reinterpret_cast<__m128i*>(to), Load16(from));
  }
  // The other thread is handed the records after a lock, which waits for these stores too; the
  // fence says so where it is done.
  _mm_sfence();
#endif
  // After the loops above at most 15 bytes are left; without SSE2 this copies the whole stage.
  if (size != 0) std::memcpy(to, from, size);
  return true;
}

const char* ReadCallRecord(const char* at, WalkCall& call) {
  CallRecordHead head;
  // Copied out because records follow each other unpadded, so a head may stand at an address unfit
  // for its type.
  std::memcpy(&head, at, sizeof head);
  at += sizeof head;
  call.Status = static_cast<CallStatus>(head.Status);
  call.Row = head.Row;
  call.LineNumber = head.LineNumber;
  call.Length = head.Length;
  call.NameFrom = static_cast<SystemName>(head.NameFrom);
  // The texts are views into the run, good only while its bytes stay in place.
  call.NumberLine = {at, head.NumberSize};
  at += head.NumberSize;
  call.NameText = {at, head.NameSize};
  at += head.NameSize;
  call.ActualText = {at, head.ActualSize};
  return at + head.ActualSize;
}

namespace {

void MoveRows(RowMaker& maker, std::string& out) {
  out.append(maker.Batch.get(), maker.Used);
  maker.Used = 0;
}

// The call's row into the batch, or where one of its fields needs care, into out after the
// batch.
void PutRow(RowMaker& maker, std::string& out, const WalkCall& call) {
  const std::string_view isoDate = DateOf(maker.Date, call.NumberLine);
  const RowPair pair = SystemAndNumberOf(maker.Pairs, call);
  // The date is empty or ten characters, in Iso's 16 bytes.
  if (pair.Plain && IsPlainField(call.ActualText)) {
    // Used is below BatchSize here, and the batch has CallRowRoom bytes beyond that, so a whole
    // row fits without a check.
    char* const at = maker.Batch.get() + maker.Used;
    const char* const end =
        PutPlainCallRow(at, call, isoDate, IsoTimeOf(call.NumberLine), pair.Text);
    maker.Used += static_cast<std::size_t>(end - at);
    if (maker.Used >= RowMaker::BatchSize) MoveRows(maker, out);
  } else {
    // The batched rows go out first, or this row would overtake them.
    MoveRows(maker, out);
    AppendCallRow(out, call, isoDate, SystemOf(call));
  }
}

}  // namespace

void AppendRowsOfRecords(RowMaker& maker, const CallRecords& records, std::string& out) {
  if (!maker.Batch) maker.Batch = std::make_unique_for_overwrite<char[]>(RowMaker::BatchSize + CallRowRoom);
  const char* at = records.Bytes.get();
  const char* const end = at + records.Used;
  WalkCall call;
  while (at < end) {
    at = ReadCallRecord(at, call);
    PutRow(maker, out, call);
  }
  // The last batch is seldom full; moving it leaves the maker empty for the next run.
  MoveRows(maker, out);
}

}  // namespace tolrep
