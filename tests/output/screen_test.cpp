/*
 * Checks the model of a text screen of 25 rows by 80 columns, without any terminal. The tests set
 * the cursor and attribute directly in a Screen, send it bytes or line ends, and then look at the
 * cells and the cursor. Two rules run through the cases: a full row leaves the cursor at column 81
 * until the next character wraps, and scrolling moves rows 1 to 24 while row 25 stays.
 */
#include "output/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace tolrep {
namespace {

// The characters of one row as text (cells 00h shown as blanks).
std::string RowText(const Screen& screen, int row) {
  std::string text;
  // Rows and columns count from 1 here; CellIndex turns the pair into an index into the flat cell
  // arrays.
  for (int column = 1; column <= ScreenColumns; ++column) {
    const auto c = screen.Characters[static_cast<std::size_t>(CellIndex(row, column))];
    text += c == 0 ? ' ' : static_cast<char>(c);
  }
  return text;
}

std::uint8_t AttributeAt(const Screen& screen, int row, int column) {
  return screen.Attributes[static_cast<std::size_t>(CellIndex(row, column))];
}

void Put(Screen& screen, std::string_view text) {
  for (const char c : text) ScreenPutCharacter(screen, static_cast<std::uint8_t>(c));
}

Screen ClearedScreen() {
  Screen screen;
  ClearScreen(screen);
  return screen;
}

// Rows 1..25 each start with a letter naming them: row 1 'A', row 25 'Y'.
Screen LabelledScreen() {
  // Cleared first, so that the letter in column 1 is the only thing in its row and shows where the
  // row went after a scroll.
  Screen screen = ClearedScreen();
  for (int row = 1; row <= ScreenRows; ++row) {
    const auto cell = static_cast<std::size_t>(CellIndex(row, 1));
    screen.Characters[cell] = static_cast<std::uint8_t>('A' + row - 1);
  }
  return screen;
}

TEST(ScreenAttribute, FormulaOfForegroundAndBackground) {
  struct Case {
    int Foreground, Background;
    std::uint8_t Expected;
  };
  // The low four bits hold the foreground, bits 4 to 6 the background modulo 8, and a foreground
  // of 16 or more sets bit 7. So 23 on 9 is 07h + 10h + 80h = 97h.
  const Case cases[] = {{7, 0, 0x07},   {20, 0, 0x84}, {0, 0, 0x00}, {15, 1, 0x1F}, {16, 0, 0x80},
                        {31, 15, 0xFF}, {7, 8, 0x07},  {1, 7, 0x71}, {12, 4, 0x4C}, {23, 9, 0x97}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Foreground) + " on " + std::to_string(c.Background));
    EXPECT_EQ(AttributeOf(c.Foreground, c.Background), c.Expected);
  }
}

TEST(ScreenClear, BlanksEveryCellInTheCurrentAttributeAndHomes) {
  Screen screen = LabelledScreen();
  screen.Row = 12;
  screen.Column = 40;
  // Set before the clear, which fills the cells with the attribute current at that moment.
  screen.Attribute = 0x1E;
  ClearScreen(screen);
  EXPECT_EQ(screen.Row, 1);
  EXPECT_EQ(screen.Column, 1);
  for (std::size_t cell = 0; cell < screen.Characters.size(); ++cell) {
    ASSERT_EQ(screen.Characters[cell], 0x20) << cell;
    ASSERT_EQ(screen.Attributes[cell], 0x1E) << cell;
  }
}

TEST(ScreenWrap, EightyCharactersLeaveTheCursorPastTheEndOfTheRow) {
  Screen screen = ClearedScreen();
  screen.Row = 3;
  Put(screen, std::string(80, 'x'));
  EXPECT_EQ(screen.Row, 3);
  // Column 81 marks a full row whose wrap is still due. Had the eightieth character wrapped at
  // once, the line end below would go to row 5 and leave row 4 empty.
  EXPECT_EQ(screen.Column, 81);
  EXPECT_EQ(RowText(screen, 3), std::string(80, 'x'));
  EXPECT_EQ(RowText(screen, 4), std::string(80, ' '));

  // A line end in that state moves down one row only.
  ScreenLineEnd(screen);
  EXPECT_EQ(screen.Row, 4);
  EXPECT_EQ(screen.Column, 1);
}

TEST(ScreenWrap, TheNextCharacterAfterColumnEightyStartsTheNextRow) {
  Screen screen = ClearedScreen();
  screen.Row = 3;
  Put(screen, std::string(80, 'x') + "yz");
  // The y carries out the pending wrap before it is stored, so it lands in column 1 of row 4 and z
  // in column 2.
  EXPECT_EQ(screen.Row, 4);
  EXPECT_EQ(screen.Column, 3);
  EXPECT_EQ(RowText(screen, 4).substr(0, 3), "yz ");
}

TEST(ScreenScroll, LineEndOnRow24ScrollsRowsOneTo24AndKeepsRow25) {
  // Both rows must give the same result: a line end on row 25 also scrolls the rows above and puts
  // the cursor on row 24.
  for (const int row : {24, 25}) {
    SCOPED_TRACE("line end on row " + std::to_string(row));
    Screen screen = LabelledScreen();
    screen.Row = row;
    screen.Column = 7;
    screen.Attribute = 0x4E;
    ScreenLineEnd(screen);
    EXPECT_EQ(screen.Row, 24);
    EXPECT_EQ(screen.Column, 1);
    EXPECT_EQ(RowText(screen, 1)[0], 'B');
    // X was the letter of row 24, so the rows have moved up by exactly one.
    EXPECT_EQ(RowText(screen, 23)[0], 'X');
    EXPECT_EQ(RowText(screen, 24), std::string(80, ' '));
    // The new row takes the current attribute, while row 23 below shows that moved rows bring
    // their own attributes along.
    EXPECT_EQ(AttributeAt(screen, 24, 1), 0x4E);
    EXPECT_EQ(AttributeAt(screen, 24, 80), 0x4E);
    EXPECT_EQ(AttributeAt(screen, 23, 1), StartAttribute);
    EXPECT_EQ(RowText(screen, 25)[0], 'Y');
  }
}

TEST(ScreenScroll, LineEndAboveRow24OnlyMovesDown) {
  Screen screen = LabelledScreen();
  screen.Row = 23;
  ScreenLineEnd(screen);
  EXPECT_EQ(screen.Row, 24);
  EXPECT_EQ(RowText(screen, 1)[0], 'A');
  EXPECT_EQ(RowText(screen, 24)[0], 'X');
}

TEST(ScreenScroll, WrapPastTheEndOfRow25WritesOnANewRow24) {
  Screen screen = LabelledScreen();
  screen.Row = 25;
  screen.Column = 80;
  // The p fills column 80 of row 25 and leaves the wrap pending. The q then scrolls rows 1 to 24
  // and is written at the start of the emptied row 24, not on row 25.
  Put(screen, "pq");
  EXPECT_EQ(RowText(screen, 25).substr(79), "p");
  EXPECT_EQ(RowText(screen, 25)[0], 'Y');
  EXPECT_EQ(RowText(screen, 24).substr(0, 2), "q ");
  EXPECT_EQ(RowText(screen, 23)[0], 'X');
  EXPECT_EQ(screen.Row, 24);
  EXPECT_EQ(screen.Column, 2);
}

TEST(ScreenCharacters, StoresTheCharacterInTheCurrentAttribute) {
  Screen screen = ClearedScreen();
  screen.Attribute = 0x84;
  Put(screen, "E");
  // A new attribute applies to later characters only, so the E keeps 84h.
  screen.Attribute = 0x07;
  Put(screen, "r");
  EXPECT_EQ(AttributeAt(screen, 1, 1), 0x84);
  EXPECT_EQ(AttributeAt(screen, 1, 2), 0x07);
  EXPECT_EQ(AttributeAt(screen, 1, 3), 0x07);
}

TEST(ScreenCharacters, TabMovesByBlanksToTheNextColumnOfTheFormEightKPlusOne) {
  struct Case {
    int From;
    int ToRow;
    int ToColumn;
  };
  // From column 10 the next stop is 17, and from 73 it is 81, the pending wrap. From 81 the wrap
  // comes first, so the tab runs from column 1 of row 3 to column 9.
  const Case cases[] = {{1, 2, 9},   {8, 2, 9},   {9, 2, 17}, {10, 2, 17},
                        {73, 2, 81}, {80, 2, 81}, {81, 3, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE("tab from column " + std::to_string(c.From));
    Screen screen = ClearedScreen();
    screen.Row = 2;
    // Dots make a cell the tab has blanked differ from one it has not touched.
    for (int column = 1; column <= ScreenColumns; ++column)
      screen.Characters[static_cast<std::size_t>(CellIndex(2, column))] = '.';
    screen.Column = c.From;
    ScreenPutCharacter(screen, 0x09);
    EXPECT_EQ(screen.Row, c.ToRow);
    EXPECT_EQ(screen.Column, c.ToColumn);
    // The cells passed over became blanks.
    const std::string row = RowText(screen, c.ToRow);
    const int first = c.ToRow == 2 ? c.From : 1;
    for (int column = first; column < c.ToColumn; ++column)
      EXPECT_EQ(row[static_cast<std::size_t>(column - 1)], ' ') << "column " << column;
    if (c.ToRow == 2 && c.From > 1) {
      // The cell just left of the start must still hold its dot.
      EXPECT_EQ(row[static_cast<std::size_t>(c.From - 2)], '.');
    }
  }
}

TEST(ScreenCharacters, ControlCharacters) {
  {
    SCOPED_TRACE("07h rings the bell and leaves the cursor");
    Screen screen = ClearedScreen();
    Put(screen, "ab\a\a");
    EXPECT_EQ(screen.Bells, 2u);
    EXPECT_EQ(screen.Column, 3);
    EXPECT_EQ(RowText(screen, 1).substr(0, 3), "ab ");
  }
  for (const char lineEnd : {'\n', '\r'}) {
    SCOPED_TRACE("line end byte " + std::to_string(static_cast<int>(lineEnd)));
    Screen screen = ClearedScreen();
    // Either byte alone is a full line end, moving down and back to column 1.
    Put(screen, std::string("ab") + lineEnd + "c");
    EXPECT_EQ(screen.Row, 2);
    EXPECT_EQ(screen.Column, 2);
    EXPECT_EQ(RowText(screen, 2)[0], 'c');
  }
  {
    SCOPED_TRACE("0Bh homes without clearing");
    Screen screen = ClearedScreen();
    // The X replaces the a in the home position, while the rest of both rows stays.
    Put(screen, "ab\ncd\vX");
    EXPECT_EQ(RowText(screen, 1).substr(0, 2), "Xb");
    EXPECT_EQ(RowText(screen, 2).substr(0, 2), "cd");
    EXPECT_EQ(screen.Row, 1);
    EXPECT_EQ(screen.Column, 2);
  }
  {
    SCOPED_TRACE("0Ch clears and homes");
    Screen screen = LabelledScreen();
    screen.Row = 10;
    screen.Column = 5;
    Put(screen, "\fZ");
    EXPECT_EQ(RowText(screen, 1), "Z" + std::string(79, ' '));
    // Unlike a scroll, a clear takes in row 25 as well.
    EXPECT_EQ(RowText(screen, 25), std::string(80, ' '));
    EXPECT_EQ(screen.Column, 2);
  }
  {
    SCOPED_TRACE("other bytes are stored as they are");
    Screen screen = ClearedScreen();
    // Escape and backspace have no effect of their own here: five bytes fill five cells and the
    // cursor ends at column 6.
    Put(screen, "\x1b\x01\x08\x7f\xfe");
    const std::string row = RowText(screen, 1);
    EXPECT_EQ(row.substr(0, 5), "\x1b\x01\x08\x7f\xfe");
    EXPECT_EQ(screen.Column, 6);
  }
}

}  // namespace
}  // namespace tolrep
