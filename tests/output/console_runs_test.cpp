// Text of glyphs only is copied into the screen model and the plain output in one piece when it
// fits the row; the result must be that of writing it character by character.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "output/console.h"
#include "support/captured_console.h"

namespace tolrep {
namespace {

struct Start {
  const char* Name;
  bool Smart;
  int Row;             // screen row of the cursor before the item
  std::size_t Before;  // characters on the row before the item (plain column and cursor)
};

const Start Starts[] = {
    {"terminal, column 1", true, 3, 0},   {"terminal, column 23", true, 8, 22},
    {"terminal, column 80", true, 5, 79}, {"terminal, past the end", true, 5, 80},
    {"terminal, row 24", true, 24, 10},   {"terminal, row 25", true, 25, 40},
    {"plain, column 1", false, 3, 0},     {"plain, column 23", false, 8, 22},
    {"plain, column 80", false, 5, 79},   {"plain, past the width", false, 5, 95},
};

const std::size_t Lengths[] = {1, 3, 4, 7, 8, 10, 16, 17, 40, 57, 58, 79, 80, 81, 120};

struct Prepared : testing::CapturedConsole {
  explicit Prepared(const Start& start)
      : CapturedConsole(start.Smart ? testing::OnTerminal : ConsoleMode{false, false}) {
    PlaceCursor(Value, start.Row, 1);
    if (!start.Smart) PrintLineEnd(Value);  // plain column 1
    SetColours(Value, 14, 1);
    PrintText(Value, std::string(start.Before, '.'));
    SetColours(Value, 20, 0);
  }
};

std::string Glyphs(std::size_t length) {
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(i % 3 ? 'a' + i % 26 : 0xDB);
  return text;
}

void ExpectSameScreen(const Console& fast, const Console& rule) {
  EXPECT_EQ(fast.Model.Characters, rule.Model.Characters);
  EXPECT_EQ(fast.Model.Attributes, rule.Model.Attributes);
  EXPECT_EQ(fast.Model.Row, rule.Model.Row);
  EXPECT_EQ(fast.Model.Column, rule.Model.Column);
}

// A bell at the end of a text sends it down the character-by-character path and changes
// nothing but the bell count and, in plain output, one more byte.
TEST(ConsoleRuns, TextOfGlyphsAsCharacterByCharacter) {
  for (const Start& start : Starts) {
    for (const std::size_t length : Lengths) {
      SCOPED_TRACE(::testing::Message() << start.Name << ", length " << length);
      Prepared fast(start), rule(start);
      const std::string text = Glyphs(length);
      const int column = ConsoleColumn(rule.Value);
      const bool breaksFirst = column != 1 && static_cast<int>(length) > 81 - column;
      const bool bellBreaksFirst = column != 1 && static_cast<int>(length) + 1 > 81 - column;
      if (breaksFirst != bellBreaksFirst) continue;  // the bell would change the fit rule
      PrintText(fast.Value, text);
      PrintText(rule.Value, text + "\a");
      ExpectSameScreen(fast.Value, rule.Value);
      EXPECT_EQ(fast.Value.Model.Bells + 1, rule.Value.Model.Bells);
      if (!start.Smart) {
        EXPECT_EQ(fast.Value.PlainColumn + 1, rule.Value.PlainColumn);
        EXPECT_EQ(fast.Written() + "\a", rule.Written());
      }
    }
  }
}

TEST(ConsoleRuns, GlyphsLineAsTextAndLineEnd) {
  for (const Start& start : Starts) {
    for (const std::size_t length : Lengths) {
      SCOPED_TRACE(::testing::Message() << start.Name << ", length " << length);
      Prepared fast(start), rule(start);
      const std::string text = Glyphs(length);
      PrintGlyphsLine(fast.Value, text);
      PrintText(rule.Value, text);
      PrintLineEnd(rule.Value);
      ExpectSameScreen(fast.Value, rule.Value);
      EXPECT_EQ(fast.Value.PlainColumn, rule.Value.PlainColumn);
      EXPECT_EQ(fast.Written(), rule.Written());
    }
  }
}

}  // namespace
}  // namespace tolrep
