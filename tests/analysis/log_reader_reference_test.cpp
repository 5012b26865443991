// The reader looks for the bytes its rules care about many at a time and drops runs of NULs in
// one go; over random logs it must give the lines a plain byte-by-byte reading of the rules
// gives, at every block size.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "analysis/log_reader.h"
#include "support/file_fixtures.h"
#include "support/log_lines.h"
#include "support/reference_lines.h"

namespace tolrep {
namespace {

using testing::LinesByTheRules;
using testing::ReadAllLines;
using testing::TempDir;
using testing::WriteWholeFile;

// Mostly ordinary text in lines of many lengths, with the special bytes alone, in pairs and
// in long runs (NULs above all), and now and then a Ctrl-Z.
std::string RandomLog(std::mt19937& random) {
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<std::size_t> run(1, 150);
  std::string bytes;
  const std::size_t size = run(random) * run(random) / 4;
  while (bytes.size() < size) {
    const int kind = percent(random);
    if (kind < 70) {
      bytes += static_cast<char>('!' + percent(random) % 90);
    } else if (kind < 78) {
      bytes += "\r\n";
    } else if (kind < 81) {
      bytes += '\r';
    } else if (kind < 84) {
      bytes += '\n';
    } else if (kind < 90) {
      bytes.append(run(random), '\0');
    } else if (kind < 93) {
      bytes += '\t';
    } else if (kind < 99) {
      bytes.append(run(random) % 70, 'x');
    } else if (percent(random) < 10) {
      bytes += '\x1a';
    }
  }
  return bytes;
}

TEST(ReadLogLine, RandomLogsGiveTheLinesOfTheByteByByteRules) {
  std::mt19937 random(2024);
  const TempDir dir;
  for (int i = 0; i < 300; ++i) {
    const std::string bytes = RandomLog(random);
    WriteWholeFile(dir / "LOG", bytes);
    const std::vector<std::string> expected = LinesByTheRules(bytes);
    for (const std::size_t blockSize :
         {std::size_t{1}, std::size_t{7}, std::size_t{16}, std::size_t{63}, std::size_t{64},
          std::size_t{65}, std::size_t{100}, std::size_t{4096}, LogBlockSize}) {
      SCOPED_TRACE(::testing::Message() << "log " << i << ", block " << blockSize);
      ASSERT_EQ(ReadAllLines(dir / "LOG", blockSize), expected);
    }
  }
}

TEST(ReadLogLine, LongNulRunsAreDroppedAcrossBlocks) {
  const TempDir dir;
  const std::string nuls(5000, '\0');
  WriteWholeFile(dir / "LOG", "A" + nuls + "B\r" + nuls + "\nC\n" + nuls + "\rD\r\n" + nuls);
  // The NULs between CR and LF keep the LF for the next line; after a stored LF they let the
  // CR end the line.
  const std::vector<std::string> expected{"AB", "\nC\n", "D", ""};
  for (const std::size_t blockSize :
       {std::size_t{1}, std::size_t{17}, std::size_t{4096}, LogBlockSize}) {
    SCOPED_TRACE(blockSize);
    EXPECT_EQ(ReadAllLines(dir / "LOG", blockSize), expected);
  }
}

}  // namespace
}  // namespace tolrep
