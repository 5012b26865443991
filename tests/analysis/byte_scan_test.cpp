// Every scan path must give what the plain byte-by-byte path gives, at every start and end:
// the pieces of the reader, the marker sweep's stops and the whole line pass.
#include "analysis/byte_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "support/scan_paths.h"
#include "text/text_rules.h"

namespace tolrep {
namespace {

using testing::AvailableScanPaths;
using testing::ScanPathChoice;

// Bytes the scans stop at, pieces of the markers and ordinary text, in any order.
std::string RandomBytes(std::mt19937& random, std::size_t size) {
  // The NUL piece is built by count, since a string made from the literal "\0" would be empty.
  static const std::string pieces[] = {"\r\n",
                                       "\r",
                                       "\n",
                                       std::string(1, '\0'),
                                       "\x1a",
                                       "\t",
                                       "Connected with",
                                       "#  : 1",
                                       "Elapsed",
                                       "C",
                                       "E",
                                       "#",
                                       "h",
                                       "d",
                                       "1",
                                       "abcdefgh",
                                       "        "};
  // Both bounds of the distribution can be drawn, hence the minus one.
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::string bytes;
  while (bytes.size() < size) bytes += pieces[pick(random)];
  // The last piece may overshoot; cutting it gives the exact size asked for and also leaves
  // markers broken off at the end of the buffer.
  bytes.resize(size);
  return bytes;
}

// Compares the three scans over many subranges of one buffer, so that starts and ends fall at many
// different offsets and lengths, empty ranges included.
TEST(ByteScans, EveryPathStopsWhereThePlainOneDoes) {
  std::mt19937 random(15);
  for (int round = 0; round < 200; ++round) {
    // Sizes run from 1 to 598 bytes in steps of 3.
    const std::string bytes = RandomBytes(random, 1 + static_cast<std::size_t>(round) * 3);
    const char* const begin = bytes.data();
    // Each start below 16 is tried, then the steps widen: from 32 the next start is 35. This keeps
    // the number of ranges bounded while short offsets stay fully covered.
    for (std::size_t from = 0; from <= bytes.size(); from += 1 + from / 16) {
      // Starts with the empty range at from. The first eight lengths are all tried, and longer
      // ones grow by about an eighth.
      for (std::size_t to = from; to <= bytes.size(); to += 1 + (to - from) / 8) {
        const char* expectedLine;
        const char* expectedNul;
        const char* expectedAny;
        {
          // The block ends this choice's lifetime before the loop below makes the next one; the
          // expected pointers outlive it because they point into bytes.
          const ScanPathChoice plain(ScanPath::Plain);
          expectedLine = FindLineByte(begin + from, begin + to);
          expectedNul = SkipNuls(begin + from, begin + to);
          expectedAny = FindAnyOf(begin + from, begin + to, 'C', '#', 'E');
        }
        for (const ScanPath path : AvailableScanPaths()) {
          SCOPED_TRACE(::testing::Message() << ScanPathName(path) << ", round " << round
                                            << ", bytes " << from << " to " << to);
          const ScanPathChoice choice(path);
          // The results are pointers into the same buffer, so equality means the same stopping
          // place, not merely an equal byte.
          ASSERT_EQ(FindLineByte(begin + from, begin + to), expectedLine);
          ASSERT_EQ(SkipNuls(begin + from, begin + to), expectedNul);
          ASSERT_EQ(FindAnyOf(begin + from, begin + to, 'C', '#', 'E'), expectedAny);
        }
      }
    }
  }
}

// Compares the lines taken, the stopping place and the listed marks of two passes over the same
// buffer. A failed ASSERT leaves only this function, so the calling test goes on with its next
// path.
void ExpectSamePass(const LinePass& pass, const LinePass& expected) {
  ASSERT_EQ(pass.Lines, expected.Lines);
  ASSERT_EQ(pass.Stop, expected.Stop);
  ASSERT_EQ(pass.MarkCount, expected.MarkCount);
  // The counts are known to be equal here, so one index serves both lists. Entries from MarkCount
  // on are not compared, as they may be left over from an earlier call.
  for (std::size_t i = 0; i < pass.MarkCount; ++i) {
    SCOPED_TRACE(i);
    const PassMark& mark = pass.Marks[i];
    const PassMark& want = expected.Marks[i];
    ASSERT_EQ(mark.Start, want.Start);
    ASSERT_EQ(mark.End, want.End);
    ASSERT_EQ(mark.Index, want.Index);
    ASSERT_EQ(mark.Markers.Connection, want.Markers.Connection);
    ASSERT_EQ(mark.Markers.Number, want.Markers.Number);
    ASSERT_EQ(mark.Markers.Elapsed, want.Markers.Elapsed);
  }
}

TEST(PassLines, EveryPathTakesTheLinesThePlainOneTakes) {
  std::mt19937 random(1974);
  std::uniform_int_distribution<int> percent(0, 99);
  // Static, so the two passes are reused for all rounds and stay off the stack.
  static LinePass expected, pass;
  for (int round = 0; round < 300; ++round) {
    // Mostly clean CR LF lines, so that passes run long, now and then a byte that stops them.
    std::string bytes;
    // A minimum size, from 1 to 3290 bytes; the last line added may run past it.
    const std::size_t size = 1 + static_cast<std::size_t>(round) * 11;
    while (bytes.size() < size) {
      bytes += RandomBytes(random, 1 + static_cast<std::size_t>(percent(random)));
      if (percent(random) < 95) {
        // Looks at the last byte only and drops it if it is one of the four special bytes, so that
        // it does not stand directly before the CR LF added next. Special bytes further inside the
        // piece stay. There is always a last byte, because at least one was just appended.
        bytes.erase(std::remove_if(
                        bytes.end() - 1, bytes.end(),
                        [](char c) { return c == '\r' || c == '\n' || c == '\0' || c == '\x1a'; }),
                    bytes.end());
        bytes += "\r\n";
      }
    }
    // Starting inside a line is intended: the pass must agree from any byte. The step grows by a
    // quarter of the offset, so from 100 the next start is 126.
    for (std::size_t from = 0; from < bytes.size(); from += 1 + from / 4) {
      const char* const begin = bytes.data() + from;
      const char* const end = bytes.data() + bytes.size();
      {
        const ScanPathChoice plain(ScanPath::Plain);
        PassLines(begin, end, expected);
      }
      for (const ScanPath path : AvailableScanPaths()) {
        SCOPED_TRACE(::testing::Message()
                     << ScanPathName(path) << ", round " << round << ", from " << from);
        const ScanPathChoice choice(path);
        PassLines(begin, end, pass);
        ExpectSamePass(pass, expected);
      }
    }
  }
}

// The marks of a pass as "index:markers" (C connection, N number, E elapsed), space-separated.
std::string MarksText(const LinePass& pass) {
  // Builds a compact form for the table below: a first line with a connection and a number marker,
  // followed by a line with only a connection, gives "0:CN 1:C". No marks give an empty text.
  std::string text;
  for (std::size_t i = 0; i < pass.MarkCount; ++i) {
    const PassMark& mark = pass.Marks[i];
    if (!text.empty()) text += ' ';
    text += std::to_string(mark.Index) + ':';
    if (mark.Markers.Connection) text += 'C';
    if (mark.Markers.Number) text += 'N';
    if (mark.Markers.Elapsed) text += 'E';
  }
  return text;
}

TEST(PassLines, OutsideACallSearchLeavesOutWhatTheScanDoesNotLookAt) {
  // As long as the text limit, so that a marker written after it lies wholly beyond the part of
  // the line the rules look at.
  const std::string cut(MaxTextLength, 'y');
  struct Case {
    std::string Bytes;
    bool SearchAtStart;
    std::string Marks;
    bool SearchAtStop;
  };
  const Case cases[] = {
      {"Elapsed\r\nx\r\nElapsed\r\n", false, "", false},
      {"Elapsed\r\nx\r\nElapsed\r\n", true, "0:E", false},
      {"x\r\n", true, "", true},
      {"#  : 1\r\nElapsed\r\nElapsed\r\n", false, "0:N 1:E", false},
      {"#  : 1\r\nx\r\n#  : 1\r\nx\r\n", false, "0:N 2:N", true},
      {"Connected with Elapsed\r\n#  : 1\r\nx\r\n", false, "0:C 1:N", true},
      {"Elapsed Connected with\r\nx\r\n", true, "0:CE", false},
      {"#  : 1 Elapsed\r\nElapsed\r\nElapsed\r\n", false, "0:N 1:E", false},
      {"Connected with #  : 1\r\nConnected with\r\nElapsed\r\n", false, "0:CN 1:C", false},
      // a line cut to the text limit may hide what ends the search: the search goes on
      {"#  : 1\r\n" + cut + "Elapsed\r\nElapsed\r\nElapsed\r\n", false, "0:N 1:E 2:E", false},
      {"#  : 1\r\n" + cut + "Connected with\r\nElapsed\r\n", false, "0:N 1:C 2:E", false},
      // a connection line the next one outdates is left out, outside a search only
      {"Connected with\r\nConnected with\r\nx\r\nConnected with\r\n#  : 1\r\n", false, "3:C 4:N",
       true},
      {"Connected with\r\nConnected with #  : 1\r\nElapsed\r\n", false, "1:CN 2:E", false},
      {"Connected with\r\nConnected with\r\n#  : 1\r\n", true, "0:C 1:C 2:N", true},
      {cut + "Connected with\r\nConnected with\r\n#  : 1\r\n", false, "1:C 2:N", true},
      // ... and not for a line past the text limit, whose marker the scan may not see
      {"Connected with\r\n" + cut + "Connected with\r\n#  : 1\r\n", false, "0:C 1:C 2:N", true},
      // the line the pass stops at keeps the state before it
      {"#  : 1\r\nElapsed", false, "0:N", true},
      {"#  : 1\r\nElapsed\r\nx\0\r\n", false, "0:N 1:E", false},
  };
  LinePass pass;
  for (const Case& c : cases) {
    for (const ScanPath path : AvailableScanPaths()) {
      // Only the first 40 bytes go into the trace, since some rows are longer than 32767 bytes.
      SCOPED_TRACE(::testing::Message() << ScanPathName(path) << ", " << c.Bytes.substr(0, 40)
                                        << ", search at start " << c.SearchAtStart);
      const ScanPathChoice choice(path);
      pass.ElapsedInSearchOnly = true;
      // The pass carries both input and result: these flags are set before each call, and the
      // marks and SearchAtStop are read after it. Setting them again for each path keeps the runs
      // independent of each other.
      pass.SearchAtStart = c.SearchAtStart;
      PassLines(c.Bytes.data(), c.Bytes.data() + c.Bytes.size(), pass);
      EXPECT_EQ(MarksText(pass), c.Marks);
      EXPECT_EQ(pass.SearchAtStop, c.SearchAtStop);
    }
  }
}

}  // namespace
}  // namespace tolrep
