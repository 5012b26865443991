// The one-pass marker search must answer as the plain substring test does, wherever the
// markers stand: at the start or end of the line, across the 16-byte steps of the pass,
// behind candidate bytes that start no marker, or cut off by the end of the line.
#include "analysis/markers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "analysis/byte_scan.h"
#include "support/scan_paths.h"

namespace tolrep {
namespace {

// On every scan path: the sweep is one of the byte scans.
void ExpectAsSubstringTest(const std::string& line) {
  // The markers are searched for anew on each path, while the expected answers come from LineHas,
  // one marker at a time.
  for (const ScanPath path : testing::TestedScanPaths()) {
    const testing::ScanPathChoice choice(path);
    // A fresh result for each path, so no answer can be left over from the path before.
    LineMarkers found;
    FindMarkers(line, found);
    const auto where = ::testing::Message() << ScanPathName(path) << ": \"" << line << '"';
    EXPECT_EQ(found.Connection, LineHas(line, ConnectionMarker)) << where;
    EXPECT_EQ(found.Number, LineHas(line, NumberMarker)) << where;
    EXPECT_EQ(found.Elapsed, LineHas(line, ElapsedMarker)) << where;
    // The lead-in is wider than the number marker: "#  : 1" sets both, "#  : 5" only this one.
    EXPECT_EQ(found.AnyNumber, LineHas(line, AnyNumberMarker)) << where;
  }
}

TEST(FindMarkers, TypicalLines) {
  struct Case {
    const char* Line;
    bool Connection, Number, Elapsed, AnyNumber;
  };
  // The answers are written out by hand here, so they do not lean on LineHas. In "CConnected
  // with##  : 1EElapsed" each marker follows a copy of its own first byte, and the search must not
  // give up at the false start. In "#  : #  : #  : 2#  : 1" only the fourth lead-in is followed by
  // the 1.
  const Case cases[] = {
      {"93-07-15  21:30:00  Connected with : ACME BBS", true, false, false, false},
      {"93-07-15  21:30:00  ++ At phone #  : 1-800-555-1212", false, true, false, true},
      {"93-07-15  21:30:00  ++ At phone #  : 555-1212", false, false, false, true},
      {"93-07-15  21:33:01  Elapsed time   : 00:03:01", false, false, true, false},
      {"93-07-15  21:30:00  ++ Settings    : 2400,E,7,1", false, false, false, false},
      {"Connected with", true, false, false, false},
      {"#  : 1", false, true, false, true},
      {"Elapsed", false, false, true, false},
      {"", false, false, false, false},
      {"Connected wit", false, false, false, false},
      {"connected with ELAPSED #  :1", false, false, false, false},
      {"CConnected with##  : 1EElapsed", true, true, true, true},
      {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxElapsed", false,
       false, true, false},
      {"#  : #  : #  : 2#  : 1", false, true, false, true},
      {"#  :", false, false, false, false},
      {"x#  : ", false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    LineMarkers found;
    FindMarkers(c.Line, found);
    EXPECT_EQ(found.Connection, c.Connection);
    EXPECT_EQ(found.Number, c.Number);
    EXPECT_EQ(found.Elapsed, c.Elapsed);
    EXPECT_EQ(found.AnyNumber, c.AnyNumber);
  }
}

TEST(FindMarkers, EveryMarkerAtEveryPlaceOfLinesUpToSeventyBytes) {
  // Filler made of the markers' first bytes, so every step of the pass has candidates.
  const std::string filler = "CE#C#E CE #";
  for (const std::string_view marker : LineMarkerTexts) {
    // With steps of 16 bytes, 0 to 70 runs from lines shorter than one step to lines with a rest
    // of 6 behind four whole steps.
    for (std::size_t length = 0; length <= 70; ++length) {
      std::string base;
      while (base.size() < length) base += filler;
      base.resize(length);
      // The filler alone comes first: many candidate bytes and no marker put in.
      ExpectAsSubstringTest(base);
      for (std::size_t at = 0; at < length; ++at) {
        std::string line = base;
        // Both the bytes replaced and the text put in are held to what is left of the line. For
        // "Elapsed" at 6 in a line of 10, four bytes are replaced by "Elap", and the length stays
        // 10.
        line.replace(at, std::min(marker.size(), length - at), marker.substr(0, length - at));
        line.resize(length);  // a marker that does not fit is cut by the line's end
        ExpectAsSubstringTest(line);
      }
    }
  }
}

TEST(FindMarkers, RandomLinesOfMarkerCharacters) {
  const std::string alphabet = "Connectd wih#:1Elaps";
  // The fixed seed gives the same lines on each run with the same library, so a failure can be
  // repeated.
  std::mt19937 random(1993);
  std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1);
  std::uniform_int_distribution<std::size_t> size(0, 90);
  std::uniform_int_distribution<std::size_t> piece(0, MarkerKinds - 1);
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    const std::size_t length = size(random);
    while (line.size() < length) {
      // One draw in 20 adds a piece of a marker, the others a single character. A piece is added
      // whole, so a line may end up longer than the length drawn.
      if (letter(random) == 0) {
        const std::string_view marker = LineMarkerTexts[piece(random)];
        // The remainder plus one lies between 1 and the marker's size, so a piece is never empty
        // and is sometimes the whole marker.
        line += marker.substr(0, 1 + letter(random) % marker.size());  // often cut short
      } else {
        line += alphabet[letter(random)];
      }
    }
    ExpectAsSubstringTest(line);
    // The checks do not stop the test by themselves, and without this one fault could be reported
    // for thousands of lines.
    if (HasFailure()) return;
  }
}

void ExpectConnectionPartsAsSubstringTests(const std::string& line) {
  ConnectionParts parts;
  FindConnectionParts(line, parts);
  const bool manual = LineHas(line, ManualMarker);
  EXPECT_EQ(parts.Manual, manual) << '"' << line << '"';
  // A manual entry must give 0 even if the lead-in text stands in the line too, before or behind
  // the manual marker.
  EXPECT_EQ(parts.NameLeadIn, manual ? 0 : FindText(line, "with : ")) << '"' << line << '"';
}

TEST(FindConnectionParts, ManualEntryAndTheFirstLeadInWhereverTheyStand) {
  // "with :" lacks the closing blank and is no lead-in. "wwith : with : " has one from its second
  // character and another behind it, and the first must be the one reported.
  for (const char* line :
       {"93-07-15  21:30:00  Connected with : ACME BBS", "Connected with : ACME Manually",
        "Manually", "Manuall", "with : ", "with :", "",
        "wwith : with : ", "with : Manually with : ",
        "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxwith : Z"}) {
    SCOPED_TRACE(line);
    ExpectConnectionPartsAsSubstringTests(line);
  }
  const std::string alphabet = "Manuly wit:h";
  std::mt19937 random(7);
  std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1);
  std::uniform_int_distribution<std::size_t> size(0, 150);
  for (int i = 0; i < 20000; ++i) {
    std::string line;
    const std::size_t length = size(random);
    while (line.size() < length) {
      // Draws 0 and 1 of the 12 stand for pieces of the two texts, so about one step in six adds a
      // piece; the first two letters of the alphabet are never added on their own.
      const std::size_t pick = letter(random);
      if (pick == 0) {
        // The lead-in has 7 characters, so a piece has 1 to 7 of them: a draw of 6 gives the whole
        // text, a draw of 7 just the "w".
        line += std::string_view("with : ").substr(0, 1 + letter(random) % 7);
      } else if (pick == 1) {
        line += ManualMarker.substr(0, 1 + letter(random) % ManualMarker.size());
      } else {
        line += alphabet[pick];
      }
    }
    ExpectConnectionPartsAsSubstringTests(line);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace tolrep
