#include "calls/call_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calls/call_fields.h"
#include "calls/call_rows.h"

namespace tolrep {
namespace {

// A call of every status and name source, with texts of sizes on both sides of each size the
// record's moves change at, and far beyond them.
struct CallTexts {
  std::string NumberLine, NameText, Actual;
};

std::vector<CallTexts> TextsOfEverySize() {
  std::vector<CallTexts> texts;
  const std::string stamp = "93-07-02  19:14:02  ";
  for (const std::size_t size : {0u, 1u, 3u, 4u, 7u, 8u, 15u, 16u, 31u, 32u, 44u, 63u, 64u, 65u,
                                 127u, 300u, 40000u}) {
    const std::string number = "++ At phone #  : 1-800-" + std::string(size, '5');
    const std::string name = "Connected with : " + std::string(size, 'N');
    texts.push_back({(stamp + number).substr(0, size), (stamp + name).substr(0, size), ""});
    texts.push_back({stamp + number, stamp + name, "00:03:01"});
    texts.push_back({stamp + number.substr(0, size), "Caf\x82," + std::string(size, '"'), "x"});
  }
  return texts;
}

std::vector<WalkCall> CallsOf(const std::vector<CallTexts>& texts) {
  std::vector<WalkCall> calls;
  std::int64_t line = 1;
  for (const CallTexts& text : texts) {
    for (const CallStatus status : {CallStatus::Reported, CallStatus::NoLength, CallStatus::ZeroLength,
                                    CallStatus::NotLongDistance, CallStatus::Skipped}) {
      for (const SystemName from : {SystemName::ConnectionLine, SystemName::Unknown, SystemName::Nothing}) {
        WalkCall call;
        call.Status = status;
        call.Row = line * 3 + 100000000;
        call.LineNumber = line++;
        call.NumberLine = text.NumberLine;
        call.NameFrom = from;
        call.NameText = text.NameText;
        if (status == CallStatus::Reported) call.ActualText = text.Actual;
        call.Length = CallLength{.Seconds = 1, .Minutes = 59, .Hours = 3, .Charged = 240};
        calls.push_back(call);
      }
    }
  }
  return calls;
}

// Records put through the stage as the listing puts them (a record that does not fit moves
// the stage on and gets a stage of its own size) give back every call and the rows made of
// the calls themselves.
TEST(CallRecords, RecordsThroughTheStageGiveBackEachCallAndItsRow) {
  const std::vector<CallTexts> texts = TextsOfEverySize();
  const std::vector<WalkCall> calls = CallsOf(texts);
  CallRecords stage = NewRecordStage();
  CallRecords records;
  std::size_t total = 0;
  for (const WalkCall& call : calls) {
    total += sizeof(CallRecordHead) + call.NumberLine.size() + call.NameText.size() +
             call.ActualText.size();
  }
  MakeRecordsRoom(records, total);
  std::string expected;
  for (const WalkCall& call : calls) {
    if (!PutCallRecord(stage, call)) {
      ASSERT_TRUE(MoveStagedRecords(stage, records));
      MakeRecordRoom(stage, call);
      ASSERT_TRUE(PutCallRecord(stage, call));
    }
    if (stage.Used >= RecordStageSize) {
      ASSERT_TRUE(MoveStagedRecords(stage, records));
    }
    AppendCallRow(expected, call, IsoDateOf(call.NumberLine), SystemOf(call));
  }
  ASSERT_TRUE(MoveStagedRecords(stage, records));
  ASSERT_EQ(records.Used, total);

  const char* at = records.Bytes.get();
  for (const WalkCall& call : calls) {
    SCOPED_TRACE("line " + std::to_string(call.LineNumber) + ", number line of " +
                 std::to_string(call.NumberLine.size()) + " bytes");
    WalkCall back;
    at = ReadCallRecord(at, back);
    EXPECT_EQ(back.Status, call.Status);
    EXPECT_EQ(back.Row, call.Row);
    EXPECT_EQ(back.LineNumber, call.LineNumber);
    EXPECT_EQ(back.NumberLine, call.NumberLine);
    EXPECT_EQ(back.NameFrom, call.NameFrom);
    EXPECT_EQ(back.NameText, call.NameText);
    EXPECT_EQ(back.ActualText, call.ActualText);
    EXPECT_EQ(back.Length.Charged, call.Length.Charged);
    EXPECT_EQ(SecondsOf(back.Length), SecondsOf(call.Length));
  }
  EXPECT_EQ(at, records.Bytes.get() + records.Used);

  RowMaker maker;
  std::string rows = "before\r\n";
  AppendRowsOfRecords(maker, records, rows);
  EXPECT_TRUE(rows == "before\r\n" + expected) << "the rows of the records differ from the calls'";
  // A maker that has seen the texts before (its memo holds them) makes the same rows.
  rows.clear();
  AppendRowsOfRecords(maker, records, rows);
  EXPECT_TRUE(rows == expected);
}

}  // namespace
}  // namespace tolrep
