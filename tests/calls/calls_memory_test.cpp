// What tolrep-calls holds while it reads is bounded, whatever the log: a line of any length
// that the slice may yet write, the search of a call of no length it may yet bring along, the
// number lines of a search without an end. Beyond its bound each store spills to a temporary
// file, and the output stays the one of a store that holds everything in memory.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "analysis/byte_store.h"
#include "calls/list_calls.h"
#include "support/memory_file.h"

namespace tolrep {
namespace {

using testing::MemoryFile;
using testing::MemoryFileHolding;
using testing::ReadBackFile;

struct Listing {
  std::string Bytes;
  std::size_t MostKeptMemory = 0;  // the most memory the log's kept bytes took (a capacity)
  std::size_t MostPending = 0;     // the most the output held before writing
};

// tolrep-calls with options on file, read with blocks of blockSize bytes, every store holding
// memoryBound bytes in memory and the rest in its file.
Listing ListingOf(const std::string& file, const CallsOptions& options, std::size_t blockSize,
                  std::size_t memoryBound) {
  const int fd = MemoryFileHolding(file);
  LogChannel log;
  log.BlockSize = blockSize;
  log.Kept.MemoryBound = memoryBound;
  OpenLog(log, testing::PathOfDescriptor(fd));
  const int listing = MemoryFile();
  CallsOutput output;
  output.File = fdopen(::dup(listing), "wb");
  output.Name = "listing";
  ListCalls(options, log, output);
  Listing result;
  result.MostKeptMemory = log.Kept.Memory.capacity();
  result.MostPending = output.Pending.capacity();
  std::string message;
  EXPECT_TRUE(FinishCallsOutput(output, message)) << message;
  std::fclose(output.File);
  CloseLog(log);
  ::close(fd);
  result.Bytes = ReadBackFile(listing);
  ::close(listing);
  return result;
}

std::string Lines(const std::string& line, int count) {
  std::string lines;
  for (int i = 0; i < count; ++i) lines += line;
  return lines;
}

const std::string Connection = "93-07-02  19:13:02  Connected with : ACME BBS";
const std::string JulyCall = "93-07-02  19:14:02  ++ At phone #  : 1-800-555-1212\r\n";
const std::string AugustCall = "93-08-02  19:14:02  ++ At phone #  : 1-800-555-1313\r\n";
const std::string Elapsed = "93-07-02  19:31:01  Elapsed time   : 00:03:01\r\n";
const std::string ZeroElapsed = "93-08-02  19:31:01  Elapsed time   : 00:00:00\r\n";
const std::string Filler = "93-08-02  19:20:00  Download       : Zmodem  LHA213.EXE\r\n";
const std::string Dialled = "93-07-02  19:20:00  ++ At phone #  : 555-0102\r\n";
// A connection line that lost its CR runs into the number line after it: it names a system
// and starts a call, here one of no length in August.
const std::string Joined =
    "93-08-01  09:00:00  Connected with : Exec-PC\n"
    "93-08-01  09:00:00  ++ At phone #  : 1-414-555-0181\r\n";
const std::string Long(300'000, 'x');

CallsOptions SliceOfJuly() {
  CallsOptions options;
  options.Slice = true;
  options.From = "1993-07-01";
  options.To = "1993-07-31";
  return options;
}

struct Case {
  std::string Name;
  std::string Log;
  CallsOptions Options;
  std::string Expected;  // for the slices; the rows are those of the unbounded stores
};

std::vector<Case> Cases() {
  const std::string longConnection = Connection + Long + "\r\n";
  const std::string search = Lines(Filler, 6000);  // about 340 KB
  return {
      {"slice: a long connection line that names a call of the range",
       longConnection + JulyCall + Elapsed, SliceOfJuly(), longConnection + JulyCall + Elapsed},
      {"slice: a long connection line that names a call outside it",
       longConnection + AugustCall + Elapsed + JulyCall + Elapsed, SliceOfJuly(),
       JulyCall + Elapsed},
      {"slice: a long number line",
       Connection + "\r\n" + JulyCall.substr(0, 51) + Long + "\r\n" + Elapsed, SliceOfJuly(),
       Connection + "\r\n" + JulyCall.substr(0, 51) + Long + "\r\n" + Elapsed},
      {"slice: a long search of no length that the line brings along",
       Joined + search + ZeroElapsed + JulyCall + Elapsed, SliceOfJuly(),
       Joined + search + ZeroElapsed + JulyCall + Elapsed},
      {"slice: a long search of no length left out",
       Joined + search + ZeroElapsed + Connection + "\r\n" + JulyCall + Elapsed, SliceOfJuly(),
       Connection + "\r\n" + JulyCall + Elapsed},
      {"rows: a search without an end, full of number lines",
       Connection + "\r\n" + JulyCall + Lines(Dialled, 8000),
       {},
       {}},
      {"rows: a search full of number lines, then its end",
       Connection + "\r\n" + JulyCall + Lines(Dialled, 8000) + Elapsed + JulyCall + Elapsed,
       {},
       {}},
      {"rows: long lines",
       longConnection + JulyCall + Long + "\r\n" + Lines(Dialled, 100) + Elapsed,
       {},
       {}},
  };
}

TEST(CallsMemory, StoresBoundSmallGiveTheOutputOfStoresThatHoldEverything) {
  for (const Case& c : Cases()) {
    const std::string whole = ListingOf(c.Log, c.Options, LogBlockSize, SIZE_MAX).Bytes;
    if (!c.Expected.empty()) {
      SCOPED_TRACE(c.Name);
      EXPECT_TRUE(whole == c.Expected)
          << "slice of " << whole.size() << " bytes, " << c.Expected.size() << " expected";
    }
    for (const std::size_t blockSize : {std::size_t{7}, std::size_t{4096}, LogBlockSize}) {
      for (const std::size_t bound : {std::size_t{1}, std::size_t{1000}, DefaultMemoryBound}) {
        if (blockSize == 7 && bound == 1) continue;  // a byte a write: slow, and covered below
        SCOPED_TRACE(c.Name + ", block size " + std::to_string(blockSize) + ", memory bound " +
                     std::to_string(bound));
        const Listing listing = ListingOf(c.Log, c.Options, blockSize, bound);
        EXPECT_TRUE(listing.Bytes == whole)
            << listing.Bytes.size() << " bytes, " << whole.size() << " expected";
        EXPECT_LE(listing.MostKeptMemory, 2 * bound + 64);
        EXPECT_LT(listing.MostPending, 2 * CallsOutputPiece);
      }
    }
  }
}

// Where the temporary file cannot be made, the listing ends with the folder and the reason.
TEST(CallsMemory, AStoreThatCannotMakeItsFileSaysWhereAndWhy) {
  const char* const before = std::getenv("TMPDIR");
  const std::string saved = before != nullptr ? before : "";
  ::setenv("TMPDIR", "/nonexistent/folder", 1);
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.Name);
    try {
      ListingOf(c.Log, c.Options, LogBlockSize, 1000);
      ADD_FAILURE() << "no failure";
    } catch (const StoreFailure& failure) {
      EXPECT_EQ(failure.What, "temporary file in /nonexistent/folder");
      EXPECT_EQ(failure.Error, ENOENT);
    }
  }
  if (before != nullptr) {
    ::setenv("TMPDIR", saved.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

}  // namespace
}  // namespace tolrep
