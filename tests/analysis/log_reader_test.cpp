/*
 * Checks how a log's bytes are split into lines and how opening a log can fail. Byte strings are
 * written to a file in a temporary directory and read back at several block sizes, through the
 * plain line reader and through the in-block reader that falls back on it, and the lines are
 * compared with lists written by hand. A channel gets its settings first, then OpenLog, then reads
 * for as long as LogAtEnd is false, then CloseLog. The refusal tests compare the text that tells
 * how such a run ended.
 */
#include "analysis/log_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/file_fixtures.h"
#include "support/forked_child.h"
#include "support/log_lines.h"
#include "support/other_user.h"
#include "support/scan_paths.h"
#include "text/run_end.h"
#include "text/text_rules.h"

namespace tolrep {
namespace {

using testing::ReadAllLines;
using testing::TempDir;
using testing::WriteWholeFile;

// Bytes is a std::string because some rows hold NULs; those rows need the s suffix, since a plain
// literal would end at its first NUL.
struct LineCase {
  const char* Name;
  std::string Bytes;
  std::vector<std::string> Lines;
};

// The bytes of the file the reader has taken, block by block: the file's offset where the
// reader reads itself, also where the blocks are read ahead.
std::int64_t BytesTaken(const LogChannel& log) {
  // BlockOffset counts the bytes before the current block and Filled those in it: a full second
  // block of 4 bytes gives 4 + 4 = 8.
  return log.BlockOffset + static_cast<std::int64_t>(log.Filled);
}

// Every line of the file, each read with ReadLogLineInBlock and, where that needs the next
// block, with ReadLogLine: the first must never read the file, a false answer must leave the
// position as it was, and with the whole file in one block only the last line may need more.
std::vector<std::string> ReadLinesInBlockFirst(const std::string& path, std::size_t blockSize,
                                               std::size_t fileSize) {
  LogChannel log;
  log.BlockSize = blockSize;
  OpenLog(log, path);
  std::vector<std::string> lines;
  std::string line;
  bool neededMore = false;
  while (!LogAtEnd(log)) {
    if (blockSize >= fileSize) {
      // The flag was set by an earlier line, so coming round again with it set means that a line
      // other than the last asked for a block that does not exist.
      EXPECT_FALSE(neededMore) << "a line before the last needed more";
    }
    const std::size_t position = log.Position;
    const std::int64_t taken = BytesTaken(log);
    const bool inBlock = ReadLogLineInBlock(log, line);
    EXPECT_EQ(BytesTaken(log), taken) << "the read inside the block read the file";
    if (!inBlock) {
      EXPECT_EQ(log.Position, position) << "a read that needed the next block moved";
      neededMore = true;
      // The position has not moved, so this reads the line from its first character and not just
      // the rest of it.
      ReadLogLine(log, line);
    }
    lines.push_back(line);
  }
  CloseLog(log);
  return lines;
}

TEST(ReadLogLine, SplitsLinesByTheByteTableAtEveryBlockBoundary) {
  using namespace std::string_literals;
  // Only an LF directly behind the ending CR belongs to the line end: in A CR NUL LF B the NUL
  // parts them, and the LF opens the second line. A CR directly behind a stored LF is stored, so
  // LF LF CR CR keeps the first CR and ends at the second. The Ctrl-Z literals are split in two
  // because the C and D behind \x1a would be read as more hex digits.
  const std::vector<LineCase> cases = {
      {"CR LF ends lines", "AB\r\nCD\r\n", {"AB", "CD"}},
      {"a lone CR ends a line", "AB\rCD\r\n", {"AB", "CD"}},
      {"CR CR LF is an empty line", "AB\r\r\nCD", {"AB", "", "CD"}},
      {"an LF alone is a character", "AB\nCD\r\n", {"AB\nCD"}},
      {"a second LF starts the next line", "AB\r\n\nCD\r\n", {"AB", "\nCD"}},
      {"Ctrl-Z ends everything",
       "AB\r\n\x1a"
       "CD",
       {"AB"}},
      {"NUL is dropped", "AB\0C\r\n"s, {"ABC"}},
      {"a last line without CR", "AB", {"AB"}},
      {"empty file", "", {}},
      {"Ctrl-Z only", "\x1a", {}},
      {"a lone NUL is an empty line", "\0"s, {""}},
      {"CR LF at the end gives no empty line", "AB\r\n", {"AB"}},
      {"CR at the end", "AB\r", {"AB"}},
      {"Ctrl-Z inside a line",
       "AB\x1a"
       "CD\r\n",
       {"AB"}},
      {"Ctrl-Z right after a CR", "AB\r\x1a\n", {"AB"}},
      {"a CR after a stored LF is stored", "AB\n\rCD\r\n", {"AB\n\rCD"}},
      {"stored LF CR LF runs on", "A\n\r\nB\r", {"A\n\r\nB"}},
      {"LF LF CR CR", "\n\n\r\r", {"\n\n\r"}},
      {"empty lines", "\r\n\r\n\r", {"", "", ""}},
      {"NUL between CR and LF keeps the LF", "A\r\0\nB"s, {"A", "\nB"}},
      {"NUL between stored LF and CR ends the line", "A\n\0\rB"s, {"A\n", "B"}},
      {"tabs and high bytes are stored", "\t\x80\xff\x7f\x01\r\n", {"\t\x80\xff\x7f\x01"}},
      {"long run before the end",
       std::string(40, 'x') + "\r\n" + std::string(17, 'y'),
       {std::string(40, 'x'), std::string(17, 'y')}},
  };
  const TempDir dir;
  for (const LineCase& row : cases) {
    WriteWholeFile(dir / "LOG", row.Bytes);
    for (const ScanPath path : testing::TestedScanPaths()) {
      const testing::ScanPathChoice choice(path);
      // The small sizes put block edges between CR and LF and inside the text, while a block that
      // holds the whole file also brings in the check on lines that needed more.
      for (const std::size_t blockSize : {std::size_t{1}, std::size_t{2}, std::size_t{3},
                                          std::size_t{5}, std::size_t{17}, LogBlockSize}) {
        SCOPED_TRACE(std::string(row.Name) + ", " + ScanPathName(path) + ", block " +
                     std::to_string(blockSize));
        EXPECT_EQ(ReadAllLines(dir / "LOG", blockSize), row.Lines);
        EXPECT_EQ(ReadLinesInBlockFirst(dir / "LOG", blockSize, row.Bytes.size()), row.Lines);
        // As the scan reads it: the same lines counted, none holding a marker.
        EXPECT_EQ(testing::ReadAllMarkedLines(dir / "LOG", blockSize),
                  testing::MarkedLinesOf(row.Lines));
      }
    }
  }
}

TEST(ReadLogLine, ACrAtTheEndOfABlockStillTakesTheLfOfTheNextBlock) {
  const TempDir dir;
  // With blocks of 4 bytes the CR is the last byte of the first block.
  WriteWholeFile(dir / "LOG", "ABC\r\nDEF\r\n");
  // The blocks are ABC CR, then LF DEF, then CR LF. An LF not taken with its CR would show up at
  // the front of the second line.
  EXPECT_EQ(ReadAllLines(dir / "LOG", 4), (std::vector<std::string>{"ABC", "DEF"}));
}

TEST(ReadLogLine, ReturnsALineOf1000CharactersWhole) {
  const TempDir dir;
  std::string text;
  // The letters run on in order, so a byte lost, doubled or swapped at a block edge shows in the
  // comparison.
  for (int i = 0; i < 1000; ++i) text += static_cast<char>('A' + i % 26);
  WriteWholeFile(dir / "LOG", text + "\r\nNEXT\r\n");
  for (const std::size_t blockSize : {std::size_t{7}, std::size_t{512}, LogBlockSize}) {
    SCOPED_TRACE(blockSize);
    EXPECT_EQ(ReadAllLines(dir / "LOG", blockSize), (std::vector<std::string>{text, "NEXT"}));
  }
}

TEST(ReadLogLine, CutsALineBeyondTheTextLimitAndKeepsTheNextLine) {
  const TempDir dir;
  std::string text;
  for (int i = 0; i < 100000; ++i) text += static_cast<char>('a' + i % 23);
  // The part beyond the limit holds LFs, NULs and a stored CR: skipped, still read by the rules.
  text[50000] = '\n';
  // This CR stands right behind the LF at 50000, so it is stored and ends nothing. If skipping
  // forgot that LF, the line would end here and the file would give four lines instead of three.
  text[50001] = '\r';
  text[60000] = '\0';
  WriteWholeFile(dir / "LOG", text + "\r\nNEXT\r\nLAST");
  for (const std::size_t blockSize : {std::size_t{4096}, LogBlockSize}) {
    SCOPED_TRACE(blockSize);
    const auto lines = ReadAllLines(dir / "LOG", blockSize);
    // Stops the test on a wrong count, as the lines below index three entries.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], text.substr(0, MaxTextLength));
    EXPECT_EQ(lines[1], "NEXT");
    EXPECT_EQ(lines[2], "LAST");
  }
}

TEST(ReadLogLine, ReusesTheCallersLineBuffer) {
  const TempDir dir;
  WriteWholeFile(dir / "LOG", std::string(200, 'x') + "\r\nshort\r\n" + std::string(150, 'y'));
  LogChannel log;
  OpenLog(log, dir / "LOG");
  std::string line;
  ReadLogLine(log, line);
  // The first line is the longest of the three, 200 characters against 5 and 150, so its buffer
  // has room for the others and the address has no reason to change.
  const char* const buffer = line.data();
  ReadLogLine(log, line);
  EXPECT_EQ(line, "short");
  ReadLogLine(log, line);
  EXPECT_EQ(line, std::string(150, 'y'));
  EXPECT_EQ(line.data(), buffer);
  EXPECT_TRUE(LogAtEnd(log));
  CloseLog(log);
  EXPECT_EQ(log.Fd, -1);
}

TEST(ReadLogLine, NothingBehindTheFirstCtrlZIsEverRead) {
  const TempDir dir;
  // With one-byte blocks, a read past the Ctrl-Z would show as a block taken beyond it.
  WriteWholeFile(dir / "LOG",
                 "AB\x1a"
                 "CD\r\nEF\r\n");
  for (const bool ahead : {true, false}) {
    SCOPED_TRACE(ahead ? "read ahead" : "read by the caller");
    LogChannel log;
    log.BlockSize = 1;
    log.ReadsAhead = ahead;
    OpenLog(log, dir / "LOG");
    std::string line;
    ReadLogLine(log, line);
    EXPECT_EQ(line, "AB");
    EXPECT_TRUE(LogAtEnd(log));
    // Asked twice because asking must not step over the Ctrl-Z or take another block.
    EXPECT_TRUE(LogAtEnd(log));
    // A, B and the Ctrl-Z itself make three one-byte blocks.
    EXPECT_EQ(BytesTaken(log), 3);
    // The descriptor's own offset is compared only when the caller reads; with reading ahead it
    // need not match what the reader has taken.
    if (!ahead) {
      EXPECT_EQ(::lseek(log.Fd, 0, SEEK_CUR), 3);
    }
    CloseLog(log);
  }
}

// Gives "returned" when the log opens and reads through to its end, or "failure: " and the
// message. It reads as well as opens because some files are refused only at the first read.
std::string OpenAndRead(const std::string& path) {
  return testing::DescribeEnd([&] {
    LogChannel log;
    OpenLog(log, path);
    while (!LogAtEnd(log)) {
      std::string line;
      ReadLogLine(log, line);
    }
    CloseLog(log);
  });
}

TEST(OpenLog, EachRefusalEndsTheRunWithItsMessage) {
  const TempDir dir;
  WriteWholeFile(dir / "LOG.USE", "AB\r\n");
  WriteWholeFile(dir / "FILE", "x");
  ASSERT_EQ(::mkfifo((dir / "FIFO").c_str(), 0644), 0);
  // A missing name in an existing directory is a missing file, while a missing directory, or a
  // file used as one, is a missing path. The wildcard names are refused although LOG.USE, which
  // both patterns would match, is there.
  const struct {
    std::string Path;
    std::string End;
  } cases[] = {
      {dir / "LOG.USE", "returned"},
      {dir / "MISSING.USE", "failure: File not found"},
      {dir / "NODIR/LOG.USE", "failure: Path not found"},
      {dir / "FILE/LOG.USE", "failure: Path not found"},
      {dir / "L*G.USE", "failure: Bad file name"},
      {dir / "LOG.US?", "failure: Bad file name"},
      {dir.Path, "failure: Path/File access error"},    // a directory, once open
      {dir / "FIFO", "failure: File not found"},        // opened without waiting, refused
      {"/proc/self/mem", "failure: Device I/O error"},  // offset 0 is never mapped: EIO
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Path);
    EXPECT_EQ(OpenAndRead(row.Path), row.End);
  }
}

TEST(OpenLog, AnUnreadableLogIsAnAccessError) {
  if (const std::string why = testing::OtherUserUnavailable(); !why.empty()) GTEST_SKIP() << why;
  const TempDir dir;
  // The other user must be able to pass through the directory, so that only the file's mode 0600
  // stands in the way.
  ASSERT_EQ(::chmod(dir.Path.c_str(), 0755), 0);
  WriteWholeFile(dir / "LOG.USE", "AB\r\n");
  ASSERT_EQ(::chmod((dir / "LOG.USE").c_str(), 0600), 0);
  // The change of user is made in a child, so the test process keeps its own rights for the later
  // tests and for removing the directory.
  const auto result = testing::RunInChild([&] {
    testing::BecomeNobody();
    return OpenAndRead(dir / "LOG.USE");
  });
  EXPECT_EQ(result.Said, "failure: Path/File access error");
}

TEST(OpenLog, NoFreeFileHandleIsTooManyFiles) {
  const TempDir dir;
  WriteWholeFile(dir / "LOG.USE", "AB\r\n");
  const auto result = testing::RunInChild([&] {
    // One free descriptor must be enough for a whole read, and with none the open itself fails.
    // The shortage ends with the child.
    testing::LeaveFreeDescriptors(1);
    const std::string withOne = OpenAndRead(dir / "LOG.USE");
    testing::LeaveFreeDescriptors(0);
    return withOne + ", " + OpenAndRead(dir / "LOG.USE");
  });
  EXPECT_EQ(result.Said, "returned, failure: Too many files");
}

}  // namespace
}  // namespace tolrep
