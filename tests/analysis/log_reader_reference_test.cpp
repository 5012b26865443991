// The reader looks for the bytes its rules care about many at a time and drops runs of NULs in
// one go, and the scan's reader takes whole lines in bulk; over random logs both must give the
// lines a plain byte-by-byte reading of the rules gives, on every scan path and at every block
// size.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "analysis/log_reader.h"
#include "analysis/marked_lines.h"
#include "support/file_fixtures.h"
#include "support/log_lines.h"
#include "support/reference_lines.h"
#include "support/scan_paths.h"
#include "support/scanned_log.h"
#include "text/text_rules.h"

namespace tolrep {
namespace {

using testing::LinesByTheRules;
using testing::MarkedLinesOf;
using testing::MarkedLinesSeen;
using testing::ReadAllLines;
using testing::ReadAllMarkedLines;
using testing::ScanLogAt;
using testing::ScannedLog;
using testing::ScanPathChoice;
using testing::TempDir;
using testing::TestedScanPaths;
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
    for (const ScanPath path : TestedScanPaths()) {
      const ScanPathChoice choice(path);
      for (const std::size_t blockSize :
           {std::size_t{1}, std::size_t{7}, std::size_t{16}, std::size_t{63}, std::size_t{64},
            std::size_t{65}, std::size_t{100}, std::size_t{4096}, LogBlockSize}) {
        SCOPED_TRACE(::testing::Message()
                     << "log " << i << ", " << ScanPathName(path) << ", block " << blockSize);
        ASSERT_EQ(ReadAllLines(dir / "LOG", blockSize), expected);
      }
    }
  }
}

// Lines as a usage log has them, the markers whole, cut short, doubled or at either end of a
// line, now and then a byte the line rules care about or a line longer than a pass's chunk,
// a block or the text limit.
std::string RandomMarkedLog(std::mt19937& random) {
  static const std::string pieces[] = {
      "93-07-15  21:30:00  Connected with : ACME BBS",
      "93-07-15  21:30:00  ++ At phone #  : 1-800-555-1212",
      "93-07-15  21:33:01  Elapsed time   : 00:03:01",
      "93-07-15  21:33:01  Elapsed time   : 00:00:00",
      "93-07-15  21:30:00  ++ Settings    : 2400,N,8,1",
      "Connected with",
      "#  : 1",
      "Elapsed",
      "Connected wit",
      "#  : ",
      "#  : 2",
      "Elapse",
      "Connected withElapsed#  : 1",
      "C",
      "E",
      "#",
      "",
  };
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  std::uniform_int_distribution<std::size_t> lines(1, 400);
  std::string bytes;
  const std::size_t count = lines(random);
  for (std::size_t i = 0; i < count; ++i) {
    const int kind = percent(random);
    if (kind < 1) {
      bytes.append(lines(random) * 100, 'x');  // up to 40000 bytes
    } else if (kind < 6) {
      bytes += "\t";
    } else if (kind < 8) {
      bytes += static_cast<char>("\0\n\r\x1a"[percent(random) % 4]);
    }
    bytes.append(std::string(pick(random) % 3, ' ') + pieces[pick(random)]);
    if (percent(random) < 20) bytes += pieces[pick(random)];
    bytes += percent(random) < 97 ? "\r\n" : "\r";
  }
  return bytes;
}

TEST(ReadMarkedLine, RandomLogsGiveTheMarkedLinesOfTheRulesOnEveryPath) {
  std::mt19937 random(1993);
  const TempDir dir;
  for (int i = 0; i < 150; ++i) {
    const std::string bytes = RandomMarkedLog(random);
    WriteWholeFile(dir / "LOG", bytes);
    // Every other log with the number lead-in listed too.
    const bool anyNumber = i % 2 == 1;
    const MarkedLinesSeen expected = MarkedLinesOf(LinesByTheRules(bytes), anyNumber);
    for (const ScanPath path : TestedScanPaths()) {
      const ScanPathChoice choice(path);
      for (const std::size_t blockSize : {std::size_t{1}, std::size_t{7}, std::size_t{64},
                                          std::size_t{100}, std::size_t{4096}, LogBlockSize}) {
        if (blockSize < 64 && bytes.size() > 20000) continue;  // a read for every few bytes
        SCOPED_TRACE(::testing::Message() << "log " << i << ", " << ScanPathName(path) << ", block "
                                          << blockSize << ", lead-in " << anyNumber);
        ASSERT_EQ(ReadAllMarkedLines(dir / "LOG", blockSize, false, anyNumber), expected);
      }
    }
  }
}

// Long runs of damaged lines (a NUL dropped, an LF stored, a CR after a stored LF), as the
// hard logs have them, with now and then a clean line, a marked one or a piece of a marker: the
// reader steps over the runs without the pass and must still give the lines of the rules.
std::string DamagedRunsLog(std::mt19937& random) {
  static const std::string pieces[] = {
      std::string("\0\r", 2),
      std::string("\0\r\n", 3),
      std::string("x\0y\r\n", 5),
      "ab\ncd\r\n",
      "\n\r\n\r",
      "z\n\r",
      std::string("\0\n\0", 3),
      "plain text\r\n",
      "Connected with X\r\n",
      std::string("#\0  : 1\r\n", 9),
      std::string("E\0l\0a\0p\0s\0e\0d\0\r\0\n\0", 18),
      "Elapsed\r\n",
      std::string("\0#  : 5\r", 8),
      "\r",
      "\n",
  };
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  std::string bytes;
  const std::size_t count = 50 + static_cast<std::size_t>(percent(random)) * 40;
  for (std::size_t i = 0; i < count; ++i) {
    // Mostly the first pieces: long runs of lines the skipping takes.
    const std::size_t which = percent(random) < 70 ? pick(random) % 7 : pick(random);
    bytes += pieces[which];
    if (percent(random) == 0) bytes += '\x1a';
  }
  return bytes;
}

TEST(ReadMarkedLine, RunsOfDamagedLinesGiveTheMarkedLinesOfTheRules) {
  std::mt19937 random(2026);
  const TempDir dir;
  for (int i = 0; i < 200; ++i) {
    const std::string bytes = DamagedRunsLog(random);
    WriteWholeFile(dir / "LOG", bytes);
    const MarkedLinesSeen expected = MarkedLinesOf(LinesByTheRules(bytes));
    for (const std::size_t blockSize :
         {std::size_t{3}, std::size_t{64}, std::size_t{100}, std::size_t{4096}, LogBlockSize}) {
      SCOPED_TRACE(::testing::Message() << "log " << i << ", block " << blockSize);
      ASSERT_EQ(ReadAllMarkedLines(dir / "LOG", blockSize), expected);
    }
  }
}

TEST(ReadMarkedLine, MoreMarkedLinesThanAPassListsAndAMarkerPastTheTextLimit) {
  std::string bytes;
  for (int i = 0; i < 1000; ++i) bytes += "Elapsed\r\n#  : 1 Connected with\r\nx\r\n";
  // Only the first MaxTextLength characters of a line are looked at.
  bytes += std::string(MaxTextLength - 3, 'y') + "Elapsed\r\n";
  bytes += std::string(MaxTextLength - 7, 'y') + "Elapsed\r\n";
  bytes += "Elapsed";
  const TempDir dir;
  WriteWholeFile(dir / "LOG", bytes);
  const MarkedLinesSeen expected = MarkedLinesOf(LinesByTheRules(bytes));
  ASSERT_EQ(expected.Lines.size(), 2002u);
  for (const ScanPath path : TestedScanPaths()) {
    const ScanPathChoice choice(path);
    for (const std::size_t blockSize : {std::size_t{4096}, LogBlockSize, std::size_t{1} << 20}) {
      SCOPED_TRACE(::testing::Message() << ScanPathName(path) << ", block " << blockSize);
      EXPECT_EQ(ReadAllMarkedLines(dir / "LOG", blockSize), expected);
    }
  }
}

// Logs where the reader of call searches must tell a search from the lines around it.
std::vector<std::string> CallSearchLogs() {
  const std::string cut(MaxTextLength, 'y');
  std::string full;  // more marked lines than a pass lists, searches running across passes
  for (int i = 0; i < 400; ++i) full += "Elapsed\r\n#  : 1\r\nx\r\nElapsed\r\nConnected with\r\n";
  std::vector<std::string> logs = {
      full,
      // a number and an elapsed marker in one line start a search
      "Elapsed\r\n#  : 1 Elapsed\r\nElapsed\r\nElapsed\r\n",
      // a connection with a number starts one; a connection alone ends it
      "#  : 1\r\nConnected with #  : 1\r\nElapsed\r\n#  : 1\r\nConnected with\r\nElapsed\r\n",
      // an elapsed or a connection marker past the text limit does not end the search
      "#  : 1\r\n" + cut + "Elapsed\r\nElapsed\r\n#  : 1\r\n" + cut +
          "Connected with\r\nElapsed\r\n",
      // a connection line is outdated only by one whose marker is seen
      "Connected with A\r\nConnected with B\r\n" + cut + "Connected with\r\n#  : 1\r\nElapsed\r\n",
      // a number marker past the limit starts none
      cut + "#  : 1\r\nElapsed\r\n#  : 1\r\nElapsed\r\n",
      // a search across a line the rules read (a lone LF, a NUL)
      "#  : 1\r\n\n\r\nEl\0apsed\r\nElapsed\r\nElapsed\r\n",
  };
  std::mt19937 random(2025);
  for (int i = 0; i < 150; ++i) logs.push_back(RandomMarkedLog(random));
  return logs;
}

// The pruning switched off for as long as it lives.
struct WithoutPruning {
  WithoutPruning() { PruneCallSearches(false); }
  ~WithoutPruning() { PruneCallSearches(true); }
  WithoutPruning(const WithoutPruning&) = delete;
  WithoutPruning& operator=(const WithoutPruning&) = delete;
};

// The reader of call searches leaves out lines that no search looks at; whatever it leaves out,
// the scan must give the report and the console it gives when every marked line is handed out.
TEST(ScanLog, CallSearchPruningChangesNoReportOrConsoleByteOnAnyPath) {
  const TempDir dir;
  const std::vector<std::string> logs = CallSearchLogs();
  std::size_t leftOut = 0;
  for (std::size_t i = 0; i < logs.size(); ++i) {
    WriteWholeFile(dir / "LOG", logs[i]);
    ScannedLog expected;
    {
      const ScanPathChoice plain(ScanPath::Plain);
      const WithoutPruning off;
      expected = ScanLogAt(dir / "LOG", LogBlockSize);
    }
    ASSERT_EQ(expected.Failure, "") << "log " << i;
    leftOut += ReadAllMarkedLines(dir / "LOG", LogBlockSize, false).Lines.size() -
               ReadAllMarkedLines(dir / "LOG", LogBlockSize, true).Lines.size();
    for (const ScanPath path : TestedScanPaths()) {
      const ScanPathChoice choice(path);
      for (const std::size_t blockSize :
           {std::size_t{7}, std::size_t{100}, std::size_t{4096}, LogBlockSize}) {
        if (blockSize < 64 && logs[i].size() > 20000) continue;
        SCOPED_TRACE(::testing::Message()
                     << "log " << i << ", " << ScanPathName(path) << ", block " << blockSize);
        ASSERT_EQ(ScanLogAt(dir / "LOG", blockSize), expected);
      }
    }
  }
  EXPECT_GT(leftOut, 1000u) << "the pruning left out too few lines for this to show anything";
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
