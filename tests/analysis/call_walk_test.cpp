#include "analysis/call_walk.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/calls_log.h"
#include "support/memory_file.h"

namespace tolrep {
namespace {

using testing::MemoryFileHolding;

// What a test looks at in a call handed out by the walk.
struct SeenCall {
  CallStatus Status;
  std::int64_t Row;
  std::int64_t LineNumber;
  std::string NumberLine;
  std::string System;
  std::string Actual;
  std::string NumberBytes;  // the file's bytes of the number line
  std::string NamingBytes;  // the file's bytes of the line that named the system
  std::int64_t SearchEnd;
  bool operator==(const SeenCall&) const = default;
};

struct Walked {
  std::vector<SeenCall> Calls;
  std::string Slice;  // the lines of every call with a row, as the slice writer keeps them
  std::size_t MostKept = 0;  // the most bytes the log kept after a call was handed out
};

std::string BytesOf(const std::string& file, ByteRange range) {
  return file.substr(static_cast<std::size_t>(range.Begin),
                     static_cast<std::size_t>(range.End - range.Begin));
}

std::string TextOf(const ByteStore* store) {
  std::string text;
  if (store != nullptr) AppendFromStore(*store, 0, static_cast<std::size_t>(StoreSize(*store)), text);
  return text;
}

// Walks the log with blocks of blockSize bytes, its stores holding memoryBound bytes in memory
// (the rest in their files); Slice gathers the bytes of the calls with a row through the log's
// kept bytes (AppendLogBytes), as the slice does, one range each.
Walked Walk(const std::string& file, std::size_t blockSize,
            std::size_t memoryBound = DefaultMemoryBound) {
  const int fd = MemoryFileHolding(file);
  LogChannel log;
  log.BlockSize = blockSize;
  log.Kept.MemoryBound = memoryBound;
  OpenLog(log, testing::PathOfDescriptor(fd));
  log.KeepsBytes = true;
  CallWalk walk{.Reader{.Log = log,
                        .ElapsedInSearchOnly = true,
                        .ListsAnyNumber = true},
                .ListsEveryNumber = true};
  BoundWalkMemory(walk, memoryBound);
  Walked walked;
  WalkCall call;
  std::int64_t written = 0;
  std::size_t kept = 0;
  while (ReadCall(walk, call)) {
    walked.Calls.push_back(SeenCall{call.Status, call.Row, call.LineNumber,
                                    std::string(call.NumberLine), std::string(SystemOf(call)),
                                    std::string(call.ActualText), BytesOf(file, call.NumberBytes),
                                    BytesOf(file, call.NamingLine), call.SearchEnd});
    EXPECT_EQ(TextOf(call.NamingText), BytesOf(file, call.NamingLine));
    if (call.Status == CallStatus::Reported || call.Status == CallStatus::NoLength) {
      if (call.NamingLine.Begin >= written && call.NamingLine.End > call.NamingLine.Begin) {
        walked.Slice += TextOf(call.NamingText);
        written = call.NamingLine.End;
      }
      const std::int64_t from = call.NumberBytes.Begin > written ? call.NumberBytes.Begin : written;
      AppendLogBytes(log, from, call.SearchEnd, walked.Slice);
      written = call.SearchEnd > written ? call.SearchEnd : written;
    }
    kept = std::max(kept, static_cast<std::size_t>(StoreSize(log.Kept)));
  }
  walked.MostKept = kept;
  CloseWalkStores(walk);
  CloseLog(log);
  ::close(fd);
  return walked;
}

// Lines 1 to 19 of a log with every status and the awkward line ends: a CR alone, a NUL, a
// line longer than small blocks, an LF inside a line, and a last line without a line end.
const std::string L1 = "93-07-02  19:13:02  Connected with : ACME BBS\r\n";
const std::string L2 = "93-07-02  19:13:10  ++ At phone #  : *70,1-800-555-1212\r\n";
const std::string L3 = "93-07-02  19:14:02  ++ At phone #  : 1-800-555-1212\r\n";
const std::string L4 = "93-07-02  19:15:00  Hangup\r";
const std::string L5 = "93-07-02  19:31:01  Elapsed time   : 00:03:01\r\n";
const std::string L6 = "93-07-03  10:00:00  Connected with : Zero Place\r\n";
const std::string L7 = "93-07-03  10:00:05  ++ At phone #  : 1-900-555-0000\r\n";
const std::string L8 = "93-07-03  10:00:06  Elapsed time   : 00:00:00\r\n";
const std::string L9 = "93-07-03  11:00:00  ++ At phone #  : 1-212-555-0100\r\n";
const std::string L10 = "93-07-03  11:00:01  ++ At phone #  : 1-313-555-0101\r\n";
const std::string L11 = "93-07-03  11:00:02  ++ At phone #  : 9,555-0102\r\n";
const std::string L12 = "93-07-03  11:20:00  Elapsed time   : 00:20:00\r\n";
const std::string L13 = "93-07-04  09:00:00  ++ At phone #  : 1-414-555-0181\r\n";
const std::string L14 = std::string("93-07-04  09:30:00  Connected with : Exec\0-PC\r\n", 47);
const std::string L15 =
    "93-07-04  09:30:01  ++ At phone #  : 1-414-555-0182" + std::string(200, ' ') + "\r\n";
const std::string L16 = "93-07-04  09:31:00  Note\nwith an LF inside\r\n";
const std::string L17 = "93-07-04  09:45:00  Elapsed time   : 00:14:00\r\n";
const std::string L18 = "93-07-05  08:00:00  ++ At phone #  : 1-800-555-9999\r\n";
const std::string L19 = "93-07-05  08:01:00  Hangup";

std::string EveryStatusLog() {
  return L1 + L2 + L3 + L4 + L5 + L6 + L7 + L8 + L9 + L10 + L11 + L12 + L13 + L14 + L15 + L16 +
         L17 + L18 + L19;
}

std::string WithoutLineEnd(const std::string& line) {
  return line.substr(0, line.find_last_not_of("\r\n") + 1);
}

TEST(CallWalk, HandsOutEveryNumberLineWithItsOutcomeAndLineNumber) {
  const Walked walked = Walk(EveryStatusLog(), LogBlockSize);
  struct Expected {
    CallStatus Status;
    std::int64_t Row, LineNumber;
    std::string System, Actual;
  };
  const std::vector<Expected> expected = {
      {CallStatus::NotLongDistance, 0, 2, "ACME BBS", ""},
      {CallStatus::Reported, 1, 3, "ACME BBS", "00:03:01"},
      {CallStatus::ZeroLength, 0, 7, "Zero Place", ""},
      {CallStatus::Reported, 2, 9, "Zero Place", "00:20:00"},
      {CallStatus::Skipped, 0, 10, "Zero Place", ""},
      {CallStatus::Skipped, 0, 11, "Zero Place", ""},
      {CallStatus::NoLength, 3, 13, "UNKNOWN", ""},
      {CallStatus::Reported, 4, 15, "Exec-PC", "00:14:00"},
      {CallStatus::NoLength, 4, 18, "UNKNOWN", ""},  // the log ended: the last row's number
  };
  ASSERT_EQ(walked.Calls.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE("call " + std::to_string(i));
    EXPECT_EQ(walked.Calls[i].Status, expected[i].Status);
    EXPECT_EQ(walked.Calls[i].Row, expected[i].Row);
    EXPECT_EQ(walked.Calls[i].LineNumber, expected[i].LineNumber);
    EXPECT_EQ(walked.Calls[i].System, expected[i].System);
    EXPECT_EQ(walked.Calls[i].Actual, expected[i].Actual);
  }
  EXPECT_EQ(walked.Calls[1].NumberLine, WithoutLineEnd(L3));
  EXPECT_EQ(walked.Calls[1].NumberBytes, L3);
  EXPECT_EQ(walked.Calls[1].NamingBytes, L1);
  EXPECT_EQ(walked.Calls[3].NamingBytes, L6);  // the name outlives the zero-length call
  EXPECT_EQ(walked.Calls[6].NamingBytes, "");
  EXPECT_EQ(walked.Calls[7].NamingBytes, L14);  // the line that cut the search before
  EXPECT_EQ(walked.Calls[8].SearchEnd, static_cast<std::int64_t>(EveryStatusLog().size()));
}

TEST(CallWalk, TheSliceHoldsTheLinesOfEveryRowOnceByteForByte) {
  const std::string slice = Walk(EveryStatusLog(), LogBlockSize).Slice;
  EXPECT_EQ(slice, L1 + L3 + L4 + L5 + L6 + L9 + L10 + L11 + L12 + L13 + L14 + L15 + L16 + L17 +
                       L18 + L19);
}

// Small blocks put lines across block ends and make the reader read them by its line rules:
// the calls, their bytes and the slice stay the same, also with the bytes kept across blocks,
// and so they do where the walk's stores hold next to nothing in memory and the rest in their
// temporary files (the kept bytes, the naming line, the skipped number lines).
TEST(CallWalk, EveryBlockSizeGivesTheSameCallsBytesAndSlice) {
  const std::string file = EveryStatusLog();
  const Walked whole = Walk(file, LogBlockSize);
  for (const std::size_t memoryBound : {std::size_t{1}, std::size_t{13}, DefaultMemoryBound}) {
    for (const std::size_t blockSize : {1u, 2u, 3u, 7u, 16u, 31u, 64u, 100u, 257u, 1000u}) {
      SCOPED_TRACE("block size " + std::to_string(blockSize) + ", memory bound " +
                   std::to_string(memoryBound));
      const Walked walked = Walk(file, blockSize, memoryBound);
      EXPECT_EQ(walked.Calls, whole.Calls);
      EXPECT_EQ(walked.Slice, whole.Slice);
    }
  }
}

// The calls a walk hands out, without the log's bytes, those without a row only counted or
// not; and how many of each kind it counted.
struct CountedWalk {
  std::vector<SeenCall> Calls;
  std::int64_t ZeroLength = 0, NotLongDistance = 0;
};

CountedWalk WalkCounting(const std::string& file, bool counts) {
  const int fd = MemoryFileHolding(file);
  LogChannel log;
  log.BlockSize = 1000;
  OpenLog(log, testing::PathOfDescriptor(fd));
  CallWalk walk{.Reader{.Log = log, .ElapsedInSearchOnly = true, .ListsAnyNumber = true},
                .ListsEveryNumber = true,
                .CountsRowlessCalls = counts};
  CountedWalk walked;
  WalkCall call;
  while (ReadCall(walk, call)) {
    walked.Calls.push_back(SeenCall{call.Status, call.Row, call.LineNumber,
                                    std::string(call.NumberLine), std::string(SystemOf(call)),
                                    std::string(call.ActualText), "", "", 0});
  }
  walked.ZeroLength = walk.ZeroLengthCalls;
  walked.NotLongDistance = walk.OtherNumbers;
  CloseWalkStores(walk);
  CloseLog(log);
  ::close(fd);
  return walked;
}

// Counted instead of handed out, the calls of no length and the not-long-distance lines leave
// every other call as it was.
TEST(CallWalk, RowlessCallsCountedLeaveTheOtherCallsAsTheyWere) {
  for (const std::string& file :
       {EveryStatusLog(), testing::MakeCallsLog({.Days = 200, .Seed = 7}).Bytes}) {
    CountedWalk every = WalkCounting(file, false);
    const CountedWalk others = WalkCounting(file, true);
    const auto count = [&every](CallStatus status) {
      return static_cast<std::int64_t>(std::count_if(
          every.Calls.begin(), every.Calls.end(),
          [status](const SeenCall& call) { return call.Status == status; }));
    };
    const std::int64_t zeroLength = count(CallStatus::ZeroLength);
    const std::int64_t notLongDistance = count(CallStatus::NotLongDistance);
    EXPECT_GT(zeroLength, 0);
    EXPECT_GT(notLongDistance, 0);
    EXPECT_EQ(every.ZeroLength + every.NotLongDistance, 0);
    EXPECT_EQ(others.ZeroLength, zeroLength);
    EXPECT_EQ(others.NotLongDistance, notLongDistance);
    std::erase_if(every.Calls, [](const SeenCall& call) {
      return call.Status == CallStatus::ZeroLength || call.Status == CallStatus::NotLongDistance;
    });
    EXPECT_EQ(others.Calls, every.Calls);
  }
}

// The report's rule for a call: the walk is the scan's, so ScanLog's tests cover the rows;
// here, the row numbers of a longer run of calls, kept counting over many blocks.
TEST(CallWalk, RowsAndLineNumbersCountOnOverManyBlocks) {
  std::string file;
  for (int i = 0; i < 500; ++i) {
    file += "93-08-01  10:00:00  Connected with : BBS " + std::to_string(i) + "\r\n";
    file += "93-08-01  10:00:01  ++ At phone #  : 1-800-555-" + std::to_string(1000 + i) + "\r\n";
    file += "93-08-01  10:05:00  Elapsed time   : 00:0" + std::to_string(1 + i % 9) + ":00\r\n";
  }
  for (const std::size_t blockSize : {std::size_t{5}, std::size_t{4096}, LogBlockSize}) {
    SCOPED_TRACE("block size " + std::to_string(blockSize));
    const Walked walked = Walk(file, blockSize);
    ASSERT_EQ(walked.Calls.size(), 500u);
    for (std::size_t i = 0; i < 500; ++i) {
      EXPECT_EQ(walked.Calls[i].Row, static_cast<std::int64_t>(i + 1));
      EXPECT_EQ(walked.Calls[i].LineNumber, static_cast<std::int64_t>(3 * i + 2));
      EXPECT_EQ(walked.Calls[i].System, "BBS " + std::to_string(i));
    }
    EXPECT_EQ(walked.Slice, file);
  }
}

// Between the calls, the log keeps only what a call's search and a line take: lines without a
// call between two calls are not kept, however many blocks they fill.
TEST(CallWalk, TheBytesKeptForTheSliceGrowWithACallNotWithTheLog) {
  std::string file = L1;
  for (int i = 0; i < 20000; ++i) file += "93-07-02  19:20:00  Download       : Zmodem  LHA213.EXE\r\n";
  file += L3 + L4 + L5;
  for (int i = 0; i < 20000; ++i) file += "93-07-02  19:40:00  Hangup\r\n";
  file += L6 + L9 + L12;
  for (const std::size_t blockSize : {std::size_t{7}, std::size_t{4096}, LogBlockSize}) {
    SCOPED_TRACE("block size " + std::to_string(blockSize));
    const Walked walked = Walk(file, blockSize);
    ASSERT_EQ(walked.Calls.size(), 2u);
    EXPECT_EQ(walked.Slice, L1 + L3 + L4 + L5 + L6 + L9 + L12);
    EXPECT_LT(walked.MostKept, 2 * blockSize + 1000);
  }
}

}  // namespace
}  // namespace tolrep
