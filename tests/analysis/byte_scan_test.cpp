// Every scan path must give what the plain byte-by-byte path gives, at every start and end:
// the pieces of the reader, the marker sweep's stops and the whole line pass.
#include "analysis/byte_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <utility>

#include "analysis/markers.h"
#include "support/scan_paths.h"
#include "text/text_rules.h"

namespace tolrep {
namespace {

using testing::ScanPathChoice;
using testing::TestedScanPaths;

// Bytes the scans stop at, pieces of the markers and ordinary text, in any order.
std::string RandomBytes(std::mt19937& random, std::size_t size) {
  static const std::string pieces[] = {
      "\r\n",
      "\r",
      "\n",
      std::string(1, '\0'),
      "\x1a",
      "\t",
      std::string(ConnectionMarker),
      std::string(NumberMarker),
      std::string(ElapsedMarker),
      std::string(AnyNumberMarker) + "7",
      std::string(ConnectionMarker.substr(0, 1)),
      std::string(ElapsedMarker.substr(0, 1)),
      std::string(NumberMarker.substr(0, 1)),
      std::string(ConnectionMarker.substr(ConnectionMarker.size() - 1)),
      std::string(ElapsedMarker.substr(ElapsedMarker.size() - 1)),
      std::string(NumberMarker.substr(NumberMarker.size() - 1)),
      "abcdefgh",
      "        "};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  std::string bytes;
  while (bytes.size() < size) bytes += pieces[pick(random)];
  bytes.resize(size);
  return bytes;
}

TEST(ByteScans, EveryPathStopsWhereThePlainOneDoes) {
  std::mt19937 random(15);
  for (int round = 0; round < 200; ++round) {
    const std::string bytes = RandomBytes(random, 1 + static_cast<std::size_t>(round) * 3);
    const char* const begin = bytes.data();
    for (std::size_t from = 0; from <= bytes.size(); from += 1 + from / 16) {
      for (std::size_t to = from; to <= bytes.size(); to += 1 + (to - from) / 8) {
        const char* expectedLine;
        const char* expectedNul;
        {
          const ScanPathChoice plain(ScanPath::Plain);
          expectedLine = FindLineByte(begin + from, begin + to);
          expectedNul = SkipNuls(begin + from, begin + to);
        }
        for (const ScanPath path : TestedScanPaths()) {
          SCOPED_TRACE(::testing::Message() << ScanPathName(path) << ", round " << round
                                            << ", bytes " << from << " to " << to);
          const ScanPathChoice choice(path);
          ASSERT_EQ(FindLineByte(begin + from, begin + to), expectedLine);
          ASSERT_EQ(SkipNuls(begin + from, begin + to), expectedNul);
        }
      }
    }
  }
}

void ExpectSamePass(const LinePass& pass, const LinePass& expected) {
  ASSERT_EQ(pass.Lines, expected.Lines);
  ASSERT_EQ(pass.Stop, expected.Stop);
  ASSERT_EQ(pass.MarkCount, expected.MarkCount);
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
    ASSERT_EQ(mark.Markers.AnyNumber, want.Markers.AnyNumber);
  }
}

TEST(PassLines, EveryPathTakesTheLinesThePlainOneTakes) {
  std::mt19937 random(1974);
  std::uniform_int_distribution<int> percent(0, 99);
  static LinePass expected, pass;
  for (int round = 0; round < 300; ++round) {
    // Mostly clean CR LF lines, so that passes run long, now and then a byte that stops them.
    std::string bytes;
    const std::size_t size = 1 + static_cast<std::size_t>(round) * 11;
    while (bytes.size() < size) {
      bytes += RandomBytes(random, 1 + static_cast<std::size_t>(percent(random)));
      if (percent(random) < 95) {
        bytes.erase(std::remove_if(
                        bytes.end() - 1, bytes.end(),
                        [](char c) { return c == '\r' || c == '\n' || c == '\0' || c == '\x1a'; }),
                    bytes.end());
        bytes += "\r\n";
      }
    }
    // Each way a pass can be asked to list its lines, at a start that moves with the round.
    const int mode = round % 8;
    expected.ElapsedInSearchOnly = pass.ElapsedInSearchOnly = (mode & 1) != 0;
    expected.SearchAtStart = pass.SearchAtStart = (mode & 2) != 0;
    expected.ListsAnyNumber = pass.ListsAnyNumber = (mode & 4) != 0;
    for (std::size_t from = 0; from < bytes.size(); from += 1 + from / 4) {
      const char* const begin = bytes.data() + from;
      const char* const end = bytes.data() + bytes.size();
      {
        const ScanPathChoice plain(ScanPath::Plain);
        PassLines(begin, end, expected);
      }
      for (const ScanPath path : TestedScanPaths()) {
        SCOPED_TRACE(::testing::Message() << ScanPathName(path) << ", round " << round << ", mode "
                                          << mode << ", from " << from);
        const ScanPathChoice choice(path);
        PassLines(begin, end, pass);
        ExpectSamePass(pass, expected);
        ASSERT_EQ(pass.SearchAtStop, expected.SearchAtStop);
      }
    }
  }
}

// The marks of a pass as "index:markers" (C connection, N number, E elapsed, A number lead-in),
// space-separated.
std::string MarksText(const LinePass& pass) {
  std::string text;
  for (std::size_t i = 0; i < pass.MarkCount; ++i) {
    const PassMark& mark = pass.Marks[i];
    if (!text.empty()) text += ' ';
    text += std::to_string(mark.Index) + ':';
    if (mark.Markers.Connection) text += 'C';
    if (mark.Markers.Number) text += 'N';
    if (mark.Markers.Elapsed) text += 'E';
    if (mark.Markers.AnyNumber) text += 'A';
  }
  return text;
}

// text with {C}, {N}, {E} and {A} standing for the connection, number, elapsed and number
// lead-in markers.
std::string WithMarkers(std::string text) {
  const std::pair<std::string_view, std::string_view> names[] = {{"{C}", ConnectionMarker},
                                                                 {"{N}", NumberMarker},
                                                                 {"{E}", ElapsedMarker},
                                                                 {"{A}", AnyNumberMarker}};
  for (const auto& [name, marker] : names)
    for (std::size_t at; (at = text.find(name)) != std::string::npos;)
      text.replace(at, name.size(), marker);
  return text;
}

TEST(PassLines, OutsideACallSearchLeavesOutWhatTheScanDoesNotLookAt) {
  const std::string cut(MaxTextLength, 'y');
  struct Case {
    std::string Bytes;
    bool SearchAtStart;
    std::string Marks;
    bool SearchAtStop;
    bool ListsAnyNumber = false;
  };
  const Case cases[] = {
      {"{E}\r\nx\r\n{E}\r\n", false, "", false},
      {"{E}\r\nx\r\n{E}\r\n", true, "0:E", false},
      {"x\r\n", true, "", true},
      {"{N}\r\n{E}\r\n{E}\r\n", false, "0:N 1:E", false},
      {"{N}\r\nx\r\n{N}\r\nx\r\n", false, "0:N 2:N", true},
      {"{C} {E}\r\n{N}\r\nx\r\n", false, "0:C 1:N", true},
      {"{E} {C}\r\nx\r\n", true, "0:CE", false},
      {"{N} {E}\r\n{E}\r\n{E}\r\n", false, "0:N 1:E", false},
      {"{C} {N}\r\n{C}\r\n{E}\r\n", false, "0:CN 1:C", false},
      // a line cut to the text limit may hide what ends the search: the search goes on
      {"{N}\r\n" + cut + "{E}\r\n{E}\r\n{E}\r\n", false, "0:N 1:E 2:E", false},
      {"{N}\r\n" + cut + "{C}\r\n{E}\r\n", false, "0:N 1:C 2:E", false},
      // a connection line the next one outdates is left out, outside a search only
      {"{C}\r\n{C}\r\nx\r\n{C}\r\n{N}\r\n", false, "3:C 4:N", true},
      {"{C}\r\n{C} {N}\r\n{E}\r\n", false, "1:CN 2:E", false},
      {"{C}\r\n{C}\r\n{N}\r\n", true, "0:C 1:C 2:N", true},
      {cut + "{C}\r\n{C}\r\n{N}\r\n", false, "1:C 2:N", true},
      // ... and not for a line past the text limit, whose marker the scan may not see
      {"{C}\r\n" + cut + "{C}\r\n{N}\r\n", false, "0:C 1:C 2:N", true},
      // the line the pass stops at keeps the state before it
      {"{N}\r\n{E}", false, "0:N", true},
      {"{N}\r\n{E}\r\nx\0\r\n", false, "0:N 1:E", false},
      // with the number lead-in listed: in and out of searches, and a connection line it
      // follows, or that holds it, is kept
      {"{C}\r\n{A}7\r\n{C}\r\n", false, "0:C 1:A 2:C", false, true},
      {"{C} {A}2\r\n{C}\r\n", false, "0:CA 1:C", false, true},
      {"{N}\r\n{A}3\r\n{E}\r\n{A}4 {E}\r\n", false, "0:NA 1:A 2:E 3:A", false, true},
      {"{A}1{A}3\r\n{E}\r\n", false, "0:NA 1:E", false, true},
      {"{A}3\r\n{E}\r\n", false, "", false},
  };
  LinePass pass;
  for (const Case& c : cases) {
    for (const ScanPath path : TestedScanPaths()) {
      SCOPED_TRACE(::testing::Message() << ScanPathName(path) << ", " << c.Bytes.substr(0, 40)
                                        << ", search at start " << c.SearchAtStart);
      const ScanPathChoice choice(path);
      const std::string bytes = WithMarkers(c.Bytes);
      pass.ElapsedInSearchOnly = true;
      pass.SearchAtStart = c.SearchAtStart;
      pass.ListsAnyNumber = c.ListsAnyNumber;
      PassLines(bytes.data(), bytes.data() + bytes.size(), pass);
      EXPECT_EQ(MarksText(pass), c.Marks);
      EXPECT_EQ(pass.SearchAtStop, c.SearchAtStop);
    }
  }
}

}  // namespace
}  // namespace tolrep
