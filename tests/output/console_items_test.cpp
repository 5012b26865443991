// Print items on the console as the screen model records them (on a terminal, so the fit rule
// and column stops follow the cursor).
#include <gtest/gtest.h>

#include <string>

#include "output/console.h"
#include "support/captured_console.h"
#include "text/run_end.h"

namespace tolrep {
namespace {

// Returns the full width of the row, trailing blanks included, so callers can either compare exact
// cells or pass the result to Trimmed. Rows and columns count from 1, as they do for the cursor,
// and CellIndex turns them into the array position.
std::string RowText(const Screen& screen, int row) {
  std::string text;
  for (int column = 1; column <= ScreenColumns; ++column)
    text += static_cast<char>(screen.Characters[static_cast<std::size_t>(CellIndex(row, column))]);
  return text;
}

std::string Trimmed(std::string text) {
  // For a row of blanks only, find_last_not_of gives npos, and adding 1 wraps to 0, so the whole
  // text is erased and the result is empty.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

TEST(ConsoleFitRule, AnItemLongerThanTheRoomLeftStartsANewLine) {
  struct Case {
    const char* Name;
    int StartColumn;
    std::size_t Length;
    bool NewLine;
  };
  // The room left is 81 minus the cursor column. From column 9 that is 72, so 72 characters stay
  // on the row and 73 move down. At column 81 the room is 0, so even one character moves. Column 1
  // is exempt, since a fresh row would offer no more room.
  const Case cases[] = {
      {"fits exactly up to column 80", 9, 72, false},
      {"one more than the room", 9, 73, true},
      {"one character at column 80", 80, 1, false},
      {"two characters at column 80", 80, 2, true},
      {"past the end, one character", 81, 1, true},
      {"column 1 never breaks first", 1, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    testing::CapturedConsole console(testing::OnTerminal);
    Console& con = console.Value;
    // Eighty dots leave the cursor at column 81, still on row 1, which is how the "past the end"
    // case is reached. Start column 1 prints an empty text.
    PrintText(con, std::string(static_cast<std::size_t>(c.StartColumn - 1), '.'));
    // Stops the test here, because the expected rows mean nothing from another start column.
    ASSERT_EQ(ConsoleColumn(con), c.StartColumn);
    PrintText(con, std::string(c.Length, 'n'));
    if (c.NewLine) {
      EXPECT_EQ(Trimmed(RowText(con.Model, 1)),
                std::string(static_cast<std::size_t>(c.StartColumn - 1), '.'));
      EXPECT_EQ(Trimmed(RowText(con.Model, 2)), std::string(c.Length, 'n'));
    } else {
      // The two rows are joined because an item of 100 characters from column 1 fills row 1 with
      // 80 and wraps 20 onto row 2. Neither filler is a blank, so trimming loses nothing.
      const std::string all = Trimmed(RowText(con.Model, 1)) + Trimmed(RowText(con.Model, 2));
      EXPECT_EQ(all, std::string(static_cast<std::size_t>(c.StartColumn - 1), '.') +
                         std::string(c.Length, 'n'));
    }
  }
}

TEST(ConsoleFitRule, ReadingNoticeWithALongNamePutsTheNameOnTheNextRow) {
  testing::CapturedConsole console(testing::OnTerminal);
  Console& con = console.Value;
  // "Reading " takes 8 columns and leaves room for 72, so 73 is the shortest name that moves down.
  const std::string name(73, 'N');
  PrintText(con, "Reading ");
  PrintText(con, name);
  PrintLineEnd(con);
  EXPECT_EQ(Trimmed(RowText(con.Model, 1)), "Reading");
  EXPECT_EQ(Trimmed(RowText(con.Model, 2)), name);
  EXPECT_EQ(con.Model.Row, 3);
}

TEST(ConsoleFitRule, EmptyTextWritesNothingEvenPastTheEnd) {
  testing::CapturedConsole console(testing::OnTerminal);
  Console& con = console.Value;
  PrintText(con, std::string(80, 'x'));
  PrintText(con, "");
  EXPECT_EQ(con.Model.Row, 1);
  EXPECT_EQ(con.Model.Column, 81);
  // Eighty characters and a line end occupy one row.
  PrintLineEnd(con);
  EXPECT_EQ(con.Model.Row, 2);
  EXPECT_EQ(con.Model.Column, 1);
}

TEST(ConsoleIntegerItem, SignPlaceDigitsAndOneTrailingBlank) {
  struct Case {
    std::int64_t Value;
    const char* Text;
  };
  const Case cases[] = {{5, " 5 "},          {-5, "-5 "},        {0, " 0 "},
                        {-32768, "-32768 "}, {32767, " 32767 "}, {1234, " 1234 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    testing::CapturedConsole console(testing::OnTerminal);
    PrintText(console.Value, "[");
    PrintInteger(console.Value, c.Value);
    PrintText(console.Value, "]");
    // The closing bracket shields the item's trailing blank from Trimmed, so a missing or doubled
    // blank shows.
    EXPECT_EQ(Trimmed(RowText(console.Value.Model, 1)), std::string("[") + c.Text + "]");
  }
}

TEST(ConsoleIntegerItem, CountsSignAndTrailingBlankForTheFitRule) {
  testing::CapturedConsole console(testing::OnTerminal);
  Console& con = console.Value;
  PrintText(con, std::string(77, '.'));  // column 78: room for three
  // Sign place, digit and blank make three characters, which end exactly at column 80.
  PrintInteger(con, 5);
  EXPECT_EQ(con.Model.Row, 1);
  EXPECT_EQ(con.Model.Column, 81);
  PlaceCursor(con, 3, 78);
  PrintInteger(con, 10);  // four characters
  EXPECT_EQ(con.Model.Row, 4);
  // Trimmed drops the trailing blank; the leading one is the sign place, which moved down with the
  // digits.
  EXPECT_EQ(Trimmed(RowText(con.Model, 4)), " 10");
}

TEST(ConsoleColumnStop, TargetAndBlanks) {
  struct Case {
    int StartColumn;
    std::int64_t Stop;
    int Row;  // where the cursor ends, starting on row 1
    int Column;
  };
  // A stop below 1 counts as 1, and one above 80 as its remainder by 80, with 0 again becoming 1:
  // 85 gives 5 and 160 gives 1, while 80 stays 80. A stop left of the cursor is reached on the
  // next row, so 10 from column 20 ends on row 2; a stop at the cursor moves nothing.
  const Case cases[] = {
      {1, 10, 1, 10}, {4, 10, 1, 10}, {10, 10, 1, 10}, {20, 10, 2, 10}, {5, 1, 2, 1},
      {1, 1, 1, 1},   {5, 0, 2, 1},   {1, -7, 1, 1},   {1, 80, 1, 80},  {1, 81, 1, 1},
      {1, 85, 1, 5},  {1, 160, 1, 1}, {81, 10, 2, 10}, {81, 80, 2, 80},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("stop " + std::to_string(c.Stop) + " from column " +
                 std::to_string(c.StartColumn));
    testing::CapturedConsole console(testing::OnTerminal);
    Console& con = console.Value;
    PrintText(con, std::string(static_cast<std::size_t>(c.StartColumn - 1), '.'));
    PrintColumnStop(con, c.Stop);
    EXPECT_EQ(con.Model.Row, c.Row);
    EXPECT_EQ(con.Model.Column, c.Column);
  }
}

TEST(ConsoleColumnStop, WritesBlanksOverTheCellsItPasses) {
  testing::CapturedConsole console(testing::OnTerminal);
  Console& con = console.Value;
  PrintText(con, std::string(30, 'o'));
  PlaceCursor(con, 1, 5);
  SetColours(con, 1, 2);
  PrintColumnStop(con, 9);
  EXPECT_EQ(RowText(con.Model, 1).substr(0, 12), "oooo    oooo");
  // Background 2 in the high four bits and foreground 1 in the low four give 0x21.
  EXPECT_EQ(con.Model.Attributes[static_cast<std::size_t>(CellIndex(1, 5))], 0x21);
  // The stop column itself is not written, so it keeps its old character and colours.
  EXPECT_EQ(con.Model.Attributes[static_cast<std::size_t>(CellIndex(1, 9))], 0x07);
}

TEST(ConsoleLineEnd, OnRow24ScrollsAndRow25StaysPut) {
  testing::CapturedConsole console(testing::OnTerminal);
  Console& con = console.Value;
  for (int row = 1; row <= 24; ++row) {
    PrintText(con, "row " + std::to_string(row));
    // No line end follows row 24, as it would scroll before the status row is set up.
    if (row < 24) PrintLineEnd(con);
  }
  PlaceCursor(con, 25, 1);
  PrintText(con, "status");
  // Returns to just after "row 24", six characters long, so the line end acts from where the text
  // stopped.
  PlaceCursor(con, 24, 7);
  PrintLineEnd(con);
  EXPECT_EQ(Trimmed(RowText(con.Model, 1)), "row 2");
  EXPECT_EQ(Trimmed(RowText(con.Model, 23)), "row 24");
  EXPECT_EQ(Trimmed(RowText(con.Model, 24)), "");
  EXPECT_EQ(Trimmed(RowText(con.Model, 25)), "status");
  EXPECT_EQ(con.Model.Row, 24);
  EXPECT_EQ(con.Model.Column, 1);
}

TEST(ConsoleOperations, OutOfRangeIsIllegalFunctionCall) {
  struct Case {
    const char* Name;
    // A plain function pointer is enough, since none of the lambdas captures anything.
    void (*Call)(Console&);
  };
  const Case cases[] = {
      {"row 0", [](Console& c) { PlaceCursor(c, 0, 1); }},
      {"row 26", [](Console& c) { PlaceCursor(c, 26, 1); }},
      {"column 0", [](Console& c) { PlaceCursor(c, 1, 0); }},
      {"column 81", [](Console& c) { PlaceCursor(c, 1, 81); }},
      {"foreground -1", [](Console& c) { SetColours(c, -1, 0); }},
      {"foreground 32", [](Console& c) { SetColours(c, 32, 0); }},
      {"background -1", [](Console& c) { SetColours(c, 7, -1); }},
      {"background 16", [](Console& c) { SetColours(c, 7, 16); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    testing::CapturedConsole console(testing::OnTerminal);
    try {
      c.Call(console.Value);
      ADD_FAILURE() << "no failure";
    } catch (const RunFailure& failure) {
      EXPECT_EQ(failure.Message, "Illegal function call");
    }
    // A rejected call must leave the row and the colours as they were at the start.
    EXPECT_EQ(console.Value.Model.Row, 1);
    EXPECT_EQ(console.Value.Model.Attribute, StartAttribute);
  }
  testing::CapturedConsole console(testing::OnTerminal);
  // The highest accepted values, each one below a rejected case above.
  PlaceCursor(console.Value, 25, 80);
  SetColours(console.Value, 31, 15);
  EXPECT_EQ(console.Value.Model.Row, 25);
  EXPECT_EQ(console.Value.Model.Column, 80);
  EXPECT_EQ(console.Value.Model.Attribute, 0xFF);
}

TEST(ConsoleOperations, ClearBlanksInTheCurrentColoursAndHomes) {
  testing::CapturedConsole console(testing::OnTerminal);
  Console& con = console.Value;
  PrintText(con, "something");
  SetColours(con, 14, 1);
  ClearConsole(con);
  EXPECT_EQ(con.Model.Row, 1);
  EXPECT_EQ(con.Model.Column, 1);
  EXPECT_EQ(Trimmed(RowText(con.Model, 1)), "");
  // The last cell of row 25 shows that clearing reaches the bottom row too, and 0x1E is background
  // 1 with foreground 14.
  EXPECT_EQ(con.Model.Attributes[static_cast<std::size_t>(CellIndex(25, 80))], 0x1E);
}

}  // namespace
}  // namespace tolrep
