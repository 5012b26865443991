// A run of glyphs written in one piece must leave the screen exactly as writing it character
// by character does, for every length and place that fits the row.
#include <gtest/gtest.h>

#include <string>

#include "output/screen.h"

namespace tolrep {
namespace {

// A screen whose cells all differ from what the runs write.
Screen PatternedScreen() {
  Screen screen;
  for (std::size_t cell = 0; cell < screen.Characters.size(); ++cell) {
    screen.Characters[cell] = static_cast<std::uint8_t>('a' + cell % 26);
    screen.Attributes[cell] = static_cast<std::uint8_t>(0x10 + cell % 7);
  }
  return screen;
}

TEST(ScreenPutRun, LeavesTheScreenAsCharacterByCharacterWriting) {
  std::string glyphs;
  for (int i = 0; i < ScreenColumns; ++i)
    glyphs += static_cast<char>(i % 2 ? 0xB0 + i % 3 : '0' + i % 10);
  for (const int row : {1, 8, 24, 25}) {
    for (int column = 1; column <= ScreenColumns + 1; ++column) {
      const auto room = static_cast<std::size_t>(ScreenColumns + 1 - column);
      for (std::size_t length = 0; length <= room; ++length) {
        SCOPED_TRACE(testing::Message()
                     << "row " << row << ", column " << column << ", length " << length);
        Screen byRun = PatternedScreen();
        byRun.Row = row;
        byRun.Column = column;
        byRun.Attribute = AttributeOf(20, 1);
        Screen byCharacter = byRun;
        ASSERT_TRUE(ScreenRunFits(byRun, length));
        ASSERT_EQ(ScreenRunFits(byRun, length + 1), length < room);
        const std::string_view run = std::string_view(glyphs).substr(0, length);
        ScreenPutRun(byRun, run);
        for (const char c : run) ScreenPutCharacter(byCharacter, static_cast<std::uint8_t>(c));
        ASSERT_EQ(byRun.Characters, byCharacter.Characters);
        ASSERT_EQ(byRun.Attributes, byCharacter.Attributes);
        ASSERT_EQ(byRun.Row, byCharacter.Row);
        ASSERT_EQ(byRun.Column, byCharacter.Column);
      }
    }
  }
}

}  // namespace
}  // namespace tolrep
