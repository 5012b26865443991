// The bulk step over damaged lines (SkipDamagedRun) on every scan path: the lines it takes must
// be lines the rules read as damaged ones without a marker, and it must take all of them up to
// the first line that is not such a line, wherever the run starts and ends and however its
// lines fall across the 64 bytes a step looks at.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/byte_scan.h"
#include "analysis/log_reader.h"
#include "analysis/markers.h"
#include "support/file_fixtures.h"
#include "support/log_lines.h"
#include "support/reference_lines.h"
#include "support/scan_paths.h"

namespace tolrep {
namespace {

using namespace std::string_literals;
using testing::LinesByTheRules;
using testing::MarkedLinesOf;
using testing::ReadAllMarkedLines;
using testing::ScanPathChoice;
using testing::TempDir;
using testing::TestedScanPaths;
using testing::WriteWholeFile;

// Lines a run may hold (a NUL in each, long and short, ending in CR or CR LF) and the lines and
// bytes that end one: a clean line, an LF stored, a Ctrl-Z, a marker's first byte, a marker
// broken by a NUL, a CR LF split by a NUL.
const std::string Pieces[] = {
    "\0\r"s,
    "\0\r\n"s,
    "9\0"
    "3-07-01  07:21:17  Hangup\r\n"s,
    "9\0"
    "3-07-01  07:44:24  ++ Settings    : 2400,N,8,1\r\n"s,
    "\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\r"s,
    "x\0" + std::string(90, 'y') + "\r\n",
    std::string(70, 'y') + "\0\r"s,
    "a\0b\0c\0\r"s,
    "plain\r\n",
    "\r",
    "\r\n",
    "ab\0\ncd\r\n"s,
    "\n\0\r"s,
    "\0\r\0\n"s,
    "\x1a\0\r"s,
    "\0" + std::string(ConnectionMarker) + "\r\n",
    "\0" + std::string(ElapsedMarker.substr(0, 1)) + "\r\n",
    "\0" + std::string(NumberMarker.substr(0, 1)) + "\r",
    std::string(ElapsedMarker.substr(0, 2)) + "\0"s + std::string(ElapsedMarker.substr(2)) + "\r\n",
};

// The plain reading of SkipDamagedRun's contract: the lines from begin on that end in a CR
// before end's last byte and hold a NUL and no LF, Ctrl-Z or marker's first byte; gives how
// many, and where the first other one starts.
std::size_t TakeableLines(std::string_view bytes, std::size_t begin, std::size_t end,
                          std::size_t& next) {
  const FirstBytes& first = MarkerFirstBytes;
  std::size_t lines = 0;
  next = begin;
  for (;;) {
    const std::size_t cr = bytes.find('\r', next);
    if (cr == std::string_view::npos || cr + 1 >= end) return lines;
    const std::string_view line = bytes.substr(next, cr - next);
    const bool stops = line.find_first_of("\n\x1a"s + first.Bytes[0] + first.Bytes[1] +
                                          first.Bytes[2]) != std::string_view::npos;
    if (stops || line.find('\0') == std::string_view::npos) return lines;
    next = cr + 1 + (bytes[cr + 1] == '\n' ? 1 : 0);
    ++lines;
  }
}

// SkipDamagedRun and TakeableLines over [begin, end) of bytes on every path.
void ExpectTakesAsTheContract(const std::string& bytes, std::size_t begin, std::size_t end) {
  std::size_t expectedNext = 0;
  const std::size_t expected = TakeableLines(bytes, begin, end, expectedNext);
  for (const ScanPath path : TestedScanPaths()) {
    SCOPED_TRACE(::testing::Message()
                 << ScanPathName(path) << ", bytes " << begin << " to " << end);
    const ScanPathChoice choice(path);
    const char* next = nullptr;
    ASSERT_EQ(SkipDamagedRun(bytes.data() + begin, bytes.data() + end, next), expected);
    ASSERT_EQ(next - bytes.data(), static_cast<std::ptrdiff_t>(expectedNext));
  }
}

TEST(SkipDamagedRun, EachByteThatEndsOrBreaksARunAtEveryPlaceOfAStep) {
  const std::string tails[] = {
      "\r\n\0\rx"s,   // two lines, the LF right after the first CR its end
      "\n\0\r"s,      // an LF stored
      "\r\0\n\r"s,    // an LF after a NUL is stored in the next line
      "\r\r\0\r"s,    // an empty line ends the run
      "\rC\0\r"s,     // a marker's first byte
      "\r\x1a\0\r"s,  // Ctrl-Z
      "\r\n"s,        // the LF the range's last byte
      "\r"s,          // whether an LF follows is past the range
  };
  for (const std::string& tail : tails) {
    for (std::size_t k = 0; k <= 140; ++k) {
      const std::string bytes = std::string(k, '\0') + tail;
      SCOPED_TRACE(::testing::Message() << k << " NULs before tail " << &tail - tails);
      ASSERT_NO_FATAL_FAILURE(ExpectTakesAsTheContract(bytes, 0, bytes.size()));
      ASSERT_NO_FATAL_FAILURE(ExpectTakesAsTheContract("\0\r"s + bytes, 0, bytes.size() + 2));
    }
  }
}

TEST(SkipDamagedRun, TakesTheDamagedLinesWithoutAMarkerUpToTheFirstOther) {
  std::mt19937 random(25);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(Pieces) - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  for (int round = 0; round < 300; ++round) {
    std::string bytes;
    const std::size_t count = 1 + static_cast<std::size_t>(round) % 60;
    for (std::size_t i = 0; i < count; ++i)  // mostly lines a run takes
      bytes += Pieces[percent(random) < 85 ? pick(random) % 8 : pick(random)];
    for (std::size_t begin = 0; begin < bytes.size(); begin += 1 + begin / 4) {
      for (std::size_t end = begin; end <= bytes.size(); end += 1 + (end - begin) / 16) {
        SCOPED_TRACE(::testing::Message() << "round " << round);
        ASSERT_NO_FATAL_FAILURE(ExpectTakesAsTheContract(bytes, begin, end));
      }
    }
    // From the start of the log, where the rules start too: the lines taken are lines the rules
    // read without a marker, and the last of them ends where the run stops.
    std::size_t next = 0;
    const std::size_t taken = TakeableLines(bytes, 0, bytes.size(), next);
    const std::vector<std::string> all = LinesByTheRules(bytes);
    const std::vector<std::string> before = LinesByTheRules(bytes.substr(0, next));
    SCOPED_TRACE(::testing::Message() << "round " << round);
    ASSERT_EQ(before.size(), taken);
    for (std::size_t i = 0; i < taken; ++i) {
      EXPECT_EQ(before[i], all[i]);
      LineMarkers markers;
      FindMarkers(all[i], markers);
      EXPECT_FALSE(markers.Connection || markers.Number || markers.Elapsed || markers.AnyNumber)
          << all[i];
    }
  }
}

// The scan's reader over logs of these lines, where it steps over the runs in bulk, gives the
// marked lines and the counter of the rules on every path and at every block size.
TEST(SkipDamagedRun, TheScansReaderGivesTheMarkedLinesOfTheRules) {
  std::mt19937 random(2512);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(Pieces) - 1);
  std::uniform_int_distribution<int> percent(0, 99);
  const TempDir dir;
  for (int round = 0; round < 60; ++round) {
    std::string bytes;
    const std::size_t count = 20 + static_cast<std::size_t>(percent(random)) * 30;
    for (std::size_t i = 0; i < count; ++i)
      bytes += Pieces[percent(random) < 90 ? pick(random) % 8 : pick(random)];
    WriteWholeFile(dir / "LOG", bytes);
    const auto expected = MarkedLinesOf(LinesByTheRules(bytes));
    for (const ScanPath path : TestedScanPaths()) {
      const ScanPathChoice choice(path);
      for (const std::size_t blockSize : {std::size_t{64}, std::size_t{100}, LogBlockSize}) {
        SCOPED_TRACE(::testing::Message()
                     << ScanPathName(path) << ", round " << round << ", block " << blockSize);
        ASSERT_EQ(ReadAllMarkedLines(dir / "LOG", blockSize), expected);
      }
    }
  }
}

}  // namespace
}  // namespace tolrep
