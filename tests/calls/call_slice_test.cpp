#include "calls/call_slice.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "calls/list_calls.h"
#include "support/memory_file.h"

namespace tolrep {
namespace {

using testing::MemoryFile;
using testing::MemoryFileHolding;
using testing::ReadBackFile;

struct Sliced {
  std::string Bytes;
  std::size_t MostKept = 0;     // the most the log ever held of bytes kept (Kept's capacity)
  std::size_t MostPending = 0;  // the most the output ever held before writing
};

// tolrep-calls --slice of file (from, to: the range), read with blocks of blockSize bytes.
Sliced SliceOf(const std::string& file, std::size_t blockSize, const std::string& from,
               const std::string& to) {
  const int fd = MemoryFileHolding(file);
  LogChannel log;
  log.BlockSize = blockSize;
  OpenLog(log, testing::PathOfDescriptor(fd));
  const int listing = MemoryFile();
  CallsOutput output;
  output.File = fdopen(::dup(listing), "wb");
  output.Name = "listing";
  CallsOptions options;
  options.Slice = true;
  options.From = from;
  options.To = to;
  ListCalls(options, log, output);
  Sliced sliced;
  // Neither string gives memory back once it has it: their capacities are the most they held.
  sliced.MostKept = log.Kept.Memory.capacity();
  sliced.MostPending = output.Pending.capacity();
  std::string message;
  EXPECT_TRUE(FinishCallsOutput(output, message)) << message;
  std::fclose(output.File);
  CloseLog(log);
  ::close(fd);
  sliced.Bytes = ReadBackFile(listing);
  ::close(listing);
  return sliced;
}

std::string Lines(const std::string& line, int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += line;
  return lines;
}

const std::string Connection = "93-07-02  19:13:02  Connected with : ACME BBS\r\n";
const std::string JulyCall = "93-07-02  19:14:02  ++ At phone #  : 1-800-555-1212\r\n";
const std::string AugustCall = "93-08-02  19:14:02  ++ At phone #  : 1-800-555-1313\r\n";
const std::string Elapsed = "93-07-02  19:31:01  Elapsed time   : 00:03:01\r\n";
const std::string ZeroElapsed = "93-07-02  19:31:01  Elapsed time   : 00:00:00\r\n";
const std::string Next = "93-07-03  10:00:00  Connected with : Zero Place\r\n";
const std::string Filler = "93-07-02  19:20:00  Download       : Zmodem  LHA213.EXE\r\n";
const std::string Dialled = "93-07-02  19:20:00  ++ At phone #  : 555-0102\r\n";

// A search that runs on for megabytes, or holds a line of megabytes, is written on as the log
// reads it: the bytes held stay those of a block and a line or two, whatever the search's
// length and however it ends. A call outside the range keeps nothing of its search either.
TEST(CallSlice, ALongSearchIsWrittenOnNotKept) {
  const std::string filler = Lines(Filler, 40000);  // about 2.3 MB
  struct Case {
    std::string Name, Log, From, To, Slice;
  };
  const std::vector<Case> cases = {
      {"ends at its elapsed line", Connection + JulyCall + filler + Elapsed + Next,
       "1993-07-01", "1993-07-31", Connection + JulyCall + filler + Elapsed},
      {"cut by a connection line", Connection + JulyCall + filler + Next + JulyCall + Elapsed,
       "1993-07-01", "1993-07-31", Connection + JulyCall + filler + Next + JulyCall + Elapsed},
      {"runs to the log's end", Connection + JulyCall + filler, "", "",
       Connection + JulyCall + filler},
      {"a connection of no length", Connection + JulyCall + filler + ZeroElapsed + JulyCall +
       Elapsed, "1993-07-01", "1993-07-31",
       Connection + JulyCall + filler + ZeroElapsed + JulyCall + Elapsed},
      {"a line of megabytes in it",
       Connection + JulyCall + std::string(2'000'000, 'x') + "\r\n" + Elapsed, "", "",
       Connection + JulyCall + std::string(2'000'000, 'x') + "\r\n" + Elapsed},
      {"full of number lines", Connection + JulyCall + Lines(Dialled, 40000) + Elapsed, "", "",
       Connection + JulyCall + Lines(Dialled, 40000) + Elapsed},
      {"outside the range", Connection + AugustCall + filler + Elapsed + Next + JulyCall + Elapsed,
       "1993-07-01", "1993-07-31", Next + JulyCall + Elapsed},
  };
  for (const Case& c : cases) {
    for (const std::size_t blockSize : {std::size_t{7}, std::size_t{4096}, LogBlockSize}) {
      SCOPED_TRACE(c.Name + ", block size " + std::to_string(blockSize));
      const Sliced sliced = SliceOf(c.Log, blockSize, c.From, c.To);
      EXPECT_TRUE(sliced.Bytes == c.Slice) << "slice of " << sliced.Bytes.size() << " bytes, "
                                           << c.Slice.size() << " expected";
      EXPECT_LT(sliced.MostKept, 2 * blockSize + 1000);
      EXPECT_LT(sliced.MostPending, 2 * CallsOutputPiece);
    }
  }
}

}  // namespace
}  // namespace tolrep
