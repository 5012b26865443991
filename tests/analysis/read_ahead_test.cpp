// The log read ahead on a thread of its own against the same log read by the caller: the same
// lines from the same blocks, kept bytes the same, and the caller's own reads wherever the
// thread cannot be had.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "analysis/log_reader.h"
#include "platform/read_ahead.h"
#include "support/file_fixtures.h"
#include "support/forked_child.h"
#include "support/generated_log.h"
#include "support/other_user.h"

namespace tolrep {
namespace {

using testing::TempDir;
using testing::WriteWholeFile;

// What a whole read of the log saw: each line with the end of the block it ended in, and the
// bytes a reader that keeps them (KeepsBytes) holds before each line.
struct ReadSeen {
  std::vector<std::string> Lines;
  std::vector<std::int64_t> BlockEnds;
  std::vector<std::string> Kept;
  bool Ahead = false;  // the ring was started
  bool operator==(const ReadSeen&) const = default;
};

ReadSeen ReadWhole(const std::string& path, std::size_t blockSize, bool ahead) {
  LogChannel log;
  log.BlockSize = blockSize;
  log.ReadsAhead = ahead;
  log.KeepsBytes = true;
  OpenLog(log, path);
  ReadSeen seen;
  seen.Ahead = log.Ahead != nullptr;
  std::string line;
  while (!LogAtEnd(log)) {
    std::string kept;
    AppendFromStore(log.Kept, 0, static_cast<std::size_t>(StoreSize(log.Kept)), kept);
    seen.Kept.push_back(kept);
    // The line before is kept from its start, as a call search keeps it.
    KeepLogBytesFrom(log, log.BlockOffset + static_cast<std::int64_t>(log.Position));
    ReadLogLine(log, line);
    seen.Lines.push_back(line);
    seen.BlockEnds.push_back(log.BlockOffset + static_cast<std::int64_t>(log.Filled));
  }
  CloseLog(log);
  return seen;
}

std::string RandomBytes(std::size_t size) {
  std::mt19937 random(1993);
  const char alphabet[] = "AB \r\n\0\x1a#:Elapsed";
  std::string bytes;
  for (std::size_t i = 0; i < size; ++i) {
    const std::size_t pick = random() % (sizeof alphabet - 2);  // Ctrl-Z now and then only
    bytes += random() % 4000 == 0 ? '\x1a' : alphabet[pick == 6 ? 0 : pick];
  }
  return bytes;
}

TEST(ReadAhead, GivesTheLinesBlocksAndKeptBytesOfTheCallersOwnReads) {
  struct Case {
    const char* Name;
    std::string Bytes;
  };
  const Case cases[] = {
      {"a generated log", testing::GeneratedLog(3000)},
      {"random bytes with a Ctrl-Z", RandomBytes(200000)},
      {"an empty log", ""},
  };
  const TempDir dir;
  for (const Case& c : cases) {
    WriteWholeFile(dir / "LOG", c.Bytes);
    for (const std::size_t blockSize : {std::size_t{1}, std::size_t{3}, std::size_t{100},
                                        std::size_t{4096}, LogBlockSize}) {
      SCOPED_TRACE(std::string(c.Name) + ", block " + std::to_string(blockSize));
      ReadSeen ahead = ReadWhole(dir / "LOG", blockSize, true);
      const ReadSeen own = ReadWhole(dir / "LOG", blockSize, false);
      EXPECT_TRUE(ahead.Ahead) << "no ring for a regular file";
      EXPECT_FALSE(own.Ahead);
      ahead.Ahead = false;
      EXPECT_EQ(ahead.Lines.size(), own.Lines.size());
      EXPECT_TRUE(ahead == own) << "the ring gave other lines, blocks or kept bytes";
    }
  }
}

// A log closed with most of it unread stops the thread at once, each time, with the ring
// full or the thread still reading.
TEST(ReadAhead, ALogClosedEarlyStopsItsThread) {
  const TempDir dir;
  WriteWholeFile(dir / "LOG", testing::GeneratedLog(20000));
  for (int i = 0; i < 200; ++i) {
    LogChannel log;
    log.BlockSize = i % 2 == 0 ? 64 : LogBlockSize;
    OpenLog(log, dir / "LOG");
    ASSERT_NE(log.Ahead, nullptr);
    std::string line;
    for (int lines = 0; lines < i && !LogAtEnd(log); ++lines) ReadLogLine(log, line);
    CloseLog(log);
    EXPECT_EQ(log.Ahead, nullptr);
  }
}

TEST(ReadAhead, OnlyARegularFileIsReadAhead) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  EXPECT_EQ(StartReadAhead(ends[0], LogBlockSize), nullptr) << "a pipe";
  ::close(ends[0]);
  ::close(ends[1]);
  const TempDir dir;
  WriteWholeFile(dir / "LOG", "AB\r\n");
  const int fd = ::open((dir / "LOG").c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_NE(StartReadAhead(fd, LogBlockSize), nullptr);
  ::close(fd);
}

// A user who may start no further process (ulimit -u) gets no thread: the caller reads the
// log itself, to the same lines.
TEST(ReadAhead, AThreadRefusedLeavesTheCallersOwnReads) {
  if (const std::string why = testing::OtherUserUnavailable(); !why.empty()) GTEST_SKIP() << why;
  const TempDir dir;
  ASSERT_EQ(::chmod(dir.Path.c_str(), 0755), 0);
  WriteWholeFile(dir / "LOG", testing::GeneratedLog(500));
  ASSERT_EQ(::chmod((dir / "LOG").c_str(), 0644), 0);
  const ReadSeen expected = ReadWhole(dir / "LOG", 512, false);
  const testing::ChildResult child = testing::RunInChild([&] {
    testing::BecomeNobody();
    const rlimit none{0, 0};
    if (::setrlimit(RLIMIT_NPROC, &none) != 0) return std::string("setrlimit");
    const ReadSeen seen = ReadWhole(dir / "LOG", 512, true);
    if (seen.Ahead) return std::string("a thread was started");
    return std::string(seen == expected ? "same" : "other lines");
  });
  EXPECT_EQ(child.ExitStatus, 0);
  EXPECT_EQ(child.Said, "same");
}

}  // namespace
}  // namespace tolrep
