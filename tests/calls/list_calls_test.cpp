#include "calls/list_calls.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "calls/call_fields.h"
#include "calls/call_records.h"
#include "calls/call_rows.h"
#include "support/calls_log.h"
#include "support/memory_file.h"

namespace tolrep {
namespace {

using testing::MemoryFile;
using testing::MemoryFileHolding;
using testing::PathOfDescriptor;
using testing::ReadBackFile;

// A log of years with every status, and names and numbers that need quotes, glyphs or an
// apostrophe; every eleventh line's stamp begins with 'M', 'w' or '#', the first letters of
// the texts its fields are found by. Its rows fill many pieces of output.
std::string LogOfYears() {
  std::string log = testing::MakeCallsLog({.Days = 3000, .SessionsPerDay = 6, .Seed = 26}).Bytes;
  std::size_t line = 0;
  for (std::size_t at = 0; at < log.size(); at = log.find('\n', at) + 1, ++line) {
    if (line % 11 == 5) log[at] = "Mw#"[line % 3];
  }
  return log;
}

// Every row made field by field, as the CSV rule says: each text of the log converted, quoted
// and guarded on its own.
std::string RowsByTheRule(const std::string& file) {
  const int fd = MemoryFileHolding(file);
  LogChannel log;
  OpenLog(log, PathOfDescriptor(fd));
  CallWalk walk{.Reader{.Log = log, .ElapsedInSearchOnly = true, .ListsAnyNumber = true},
                .ListsEveryNumber = true};
  std::string rows = "row,line,date,time,system,number,charged_minutes,duration,seconds,status\r\n";
  WalkCall call;
  while (ReadCall(walk, call)) {
    if (call.Status == CallStatus::Reported || call.Status == CallStatus::NoLength) {
      rows += std::to_string(call.Row);
    }
    rows += "," + std::to_string(call.LineNumber) + "," + IsoDateOf(call.NumberLine) + "," +
            std::string(IsoTimeOf(call.NumberLine)) + ",";
    AppendLogTextField(rows, SystemOf(call), true);
    rows += ",";
    AppendLogTextField(rows, DialledNumberOf(call.NumberLine, call.Status), true);
    rows += ",";
    if (call.Status == CallStatus::Reported) {
      rows += std::to_string(ChargedMinutesOf(call.Length)) + ",";
      AppendLogTextField(rows, call.ActualText, true);
      rows += "," + std::to_string(SecondsOf(call.Length));
    } else {
      rows += ",,";
    }
    rows += "," + std::string(StatusName(call.Status)) + "\r\n";
  }
  CloseLog(log);
  ::close(fd);
  return rows;
}

struct Listed {
  bool Finished = false;
  bool WroteAhead = false;  // the pieces went through the writer thread
  int Error = 0;
  std::string Message;
};

// ListCalls's rows of file into to (a stream the test opened).
Listed ListRows(const std::string& file, std::FILE* to) {
  const int fd = MemoryFileHolding(file);
  LogChannel log;
  OpenLog(log, PathOfDescriptor(fd));
  CallsOutput output;
  output.File = to;
  output.Name = "listing";
  ListCalls(CallsOptions{}, log, output);
  Listed listed;
  listed.WroteAhead = output.Writer != nullptr;
  listed.Finished = FinishCallsOutput(output, listed.Message);
  listed.Error = output.Error;
  CloseLog(log);
  ::close(fd);
  return listed;
}

// The rows made in one piece from the held fields, in batches, and written by the second
// thread, are the rows of the rule byte for byte.
TEST(ListCalls, RowsAreTheRowsMadeFieldByFieldByTheRule) {
  const std::string file = LogOfYears();
  const std::string expected = RowsByTheRule(file);
  ASSERT_GT(expected.size(), 4 * CallsOutputPiece);
  for (const char* care : {",\"", "\xc3", "'"}) {
    EXPECT_NE(expected.find(care), std::string::npos) << "no row shows " << care;
  }
  const int listing = MemoryFile();
  std::FILE* const to = fdopen(::dup(listing), "wb");
  ASSERT_NE(to, nullptr);
  const Listed listed = ListRows(file, to);
  std::fclose(to);
  EXPECT_TRUE(listed.Finished) << listed.Message;
  EXPECT_TRUE(listed.WroteAhead);
  const std::string rows = ReadBackFile(listing);
  ::close(listing);
  EXPECT_EQ(rows.size(), expected.size());
  EXPECT_TRUE(rows == expected) << "the rows differ from the rule's";
}

// Calls whose lines are long (longer than a record's fixed moves, than its stage, than a
// piece of records) and short ones between them: their rows are the rule's too.
TEST(ListCalls, RowsOfLongLinesAreTheRowsOfTheRule) {
  std::string file;
  for (int i = 0; i < 40; ++i) {
    const std::string day = "93-07-" + std::string(i % 28 < 9 ? "0" : "") + std::to_string(i % 28 + 1);
    const std::size_t size = i % 4 == 0 ? 70000u : i % 4 == 1 ? 40u + static_cast<std::size_t>(i) : 200u;
    file += day + "  10:00:00  Connected with : " + std::string(size, 'S') + "\r\n";
    file += day + "  10:00:01  ++ At phone #  : 555-" + std::string(size, '1') + "\r\n";
    file += day + "  10:00:02  Connected with : Short\r\n";
    file += day + "  10:00:03  ++ At phone #  : 1-800-" + std::string(size, '2') + "\r\n";
    file += day + "  10:00:04  ++ At phone #  : 1-900-" + std::string(size, '3') + "\r\n";
    file += day + "  10:00:05  Elapsed time   : 00:0" + std::to_string(i % 10) + ":01\r\n";
  }
  const std::string expected = RowsByTheRule(file);
  ASSERT_GT(expected.size(), 2 * CallRecordsPiece);
  const int listing = MemoryFile();
  std::FILE* const to = fdopen(::dup(listing), "wb");
  ASSERT_NE(to, nullptr);
  const Listed listed = ListRows(file, to);
  std::fclose(to);
  EXPECT_TRUE(listed.Finished) << listed.Message;
  const std::string rows = ReadBackFile(listing);
  ::close(listing);
  EXPECT_EQ(rows.size(), expected.size());
  EXPECT_TRUE(rows == expected) << "the rows differ from the rule's";
}

// A write the writer thread makes that fails (a full disk) ends the listing with that reason.
TEST(ListCalls, AWriteThatFailsOnTheWritersThreadEndsTheListingWithItsReason) {
  std::FILE* const full = std::fopen("/dev/full", "wb");
  if (full == nullptr) GTEST_SKIP() << "no /dev/full";
  const Listed listed = ListRows(LogOfYears(), full);
  std::fclose(full);
  EXPECT_FALSE(listed.Finished);
  EXPECT_TRUE(listed.WroteAhead);
  EXPECT_EQ(listed.Error, ENOSPC);
  EXPECT_EQ(listed.Message, "listing: No space left on device");
}

}  // namespace
}  // namespace tolrep
