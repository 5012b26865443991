#include "calls/call_rows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "calls/plain_bytes.h"

namespace tolrep {
namespace {

// Each byte that needs care, at each place of spans of every length up to 40, is seen; the
// bytes just outside the span (care bytes all of them) are never looked at.
TEST(CallRows, PlainSpanSeesEveryByteThatNeedsCareAndNoOther) {
  const std::string careBytes = std::string(",\"\r\n\x80\xff\xc4", 7);
  for (const char outside : careBytes) {
    for (std::size_t size = 0; size <= 40; ++size) {
      std::string buffer(size + 16, outside);
      for (std::size_t i = 0; i < size; ++i) buffer[8 + i] = static_cast<char>('0' + i % 64);
      SCOPED_TRACE("size " + std::to_string(size) + ", outside byte " +
                   std::to_string(static_cast<unsigned char>(outside)));
      EXPECT_TRUE(IsPlainSpan(buffer.data() + 8, size));
      for (std::size_t at = 0; at < size; ++at) {
        for (const char care : careBytes) {
          std::string marked = buffer;
          marked[8 + at] = care;
          EXPECT_FALSE(IsPlainSpan(marked.data() + 8, size))
              << "byte " << static_cast<int>(static_cast<unsigned char>(care)) << " at " << at;
        }
      }
    }
  }
}

// A row made in one piece and one written field by field read the same: text fields that
// need care (quotes, glyphs, an apostrophe) anywhere in them, or long ones.
TEST(CallRows, RowsWithAndWithoutCareAgree) {
  struct Case {
    std::string System, Number, Row;
  };
  const std::string longNumber = "1-800-" + std::string(300, '5');
  const std::vector<Case> cases = {
      {"ACME BBS", "1-800-555-1212",
       "7,12,1993-07-02,19:14:02,ACME BBS,1-800-555-1212,4,00:03:01,181,reported\r\n"},
      {"A,B", "1-800-555-1212",
       "7,12,1993-07-02,19:14:02,\"A,B\",1-800-555-1212,4,00:03:01,181,reported\r\n"},
      {"ACME BBS", "1-800-555-12\"2",
       "7,12,1993-07-02,19:14:02,ACME BBS,\"1-800-555-12\"\"2\",4,00:03:01,181,reported\r\n"},
      {"=SUM(A1)", "1-800", "7,12,1993-07-02,19:14:02,'=SUM(A1),1-800,4,00:03:01,181,reported\r\n"},
      {"Caf\x82", "1", "7,12,1993-07-02,19:14:02,Caf\xc3\xa9,1,4,00:03:01,181,reported\r\n"},
      {"B", longNumber,
       "7,12,1993-07-02,19:14:02,B," + longNumber + ",4,00:03:01,181,reported\r\n"},
      {"", "", "7,12,1993-07-02,19:14:02,,,4,00:03:01,181,reported\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Row);
    const std::string line = "93-07-02  19:14:02  ++ At phone #  : " + c.Number;
    WalkCall call;
    call.Status = CallStatus::Reported;
    call.Row = 7;
    call.LineNumber = 12;
    call.NumberLine = line;
    call.ActualText = "00:03:01";
    call.Length = CallLength{.Seconds = 1, .Minutes = 3, .Hours = 0, .Charged = 4};
    std::string out = "before,";
    AppendCallRow(out, call, "1993-07-02", c.System);
    EXPECT_EQ(out, "before," + c.Row);
  }
}

// The row and line numbers on both sides of every power of ten, and past the fast digits.
TEST(CallRows, NumbersOfEveryLengthAreWrittenWhole) {
  std::vector<std::int64_t> numbers = {0, 1, 7, 8, 9};
  for (std::int64_t power = 10; power <= 10000000000; power *= 10) {
    for (const std::int64_t near : {power - 1, power, power + 1}) numbers.push_back(near);
  }
  numbers.push_back(INT64_MAX);
  const std::string line = "93-07-02  19:14:02  ++ At phone #  : 1-800-555-1212";
  for (const std::int64_t number : numbers) {
    SCOPED_TRACE(number);
    WalkCall call;
    call.Status = CallStatus::NoLength;
    call.Row = number;
    call.LineNumber = number;
    call.NumberLine = line;
    std::string out;
    AppendCallRow(out, call, "1993-07-02", "ACME");
    const std::string text = std::to_string(number);
    EXPECT_EQ(out, text + "," + text + ",1993-07-02,19:14:02,ACME,1-800-555-1212,,,,no-length\r\n");
  }
}

}  // namespace
}  // namespace tolrep
