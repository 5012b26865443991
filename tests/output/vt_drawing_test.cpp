// Drawing the screen model on a VT terminal, checked by feeding what was sent to a terminal
// emulator.
#include "output/vt_drawing.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "output/console.h"
#include "output/cp437.h"
#include "platform/terminal.h"
#include "support/captured_console.h"
#include "support/output_capture.h"
#include "support/vterm_screen.h"

namespace tolrep {
namespace {

// Control bytes sent raw: any below 20h but CR, LF, BEL and ESC, and DEL.
int RawControlBytes(const std::string& sent) {
  int count = 0;
  for (const char c : sent) {
    // Without the cast, UTF-8 bytes of 80h and above would be negative where char is signed, and
    // would count as below 20h.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && byte != '\r' && byte != '\n' && byte != '\a' && byte != 0x1B) ||
        byte == 0x7F)
      ++count;
  }
  return count;
}

// SGR sequences that set anything but the terminal's own attributes (ESC [ 0 m, ESC [ m).
int ColourSequences(const std::string& sent) {
  static const std::regex sgr("\x1b\\[([0-9;]*)m");
  int count = 0;
  for (auto found = std::sregex_iterator(sent.begin(), sent.end(), sgr);
       found != std::sregex_iterator(); ++found) {
    const std::string parameters = (*found)[1].str();
    // An empty list or one made of zeros only resets; "0;31;5" contains a 3 and is counted.
    if (parameters.find_first_not_of("0;") != std::string::npos) ++count;
  }
  return count;
}

// Cursor placements (ESC [ row ; column H) outside a terminal of the size.
int ClippedPlacements(const std::string& sent, int rows, int columns) {
  static const std::regex placement("\x1b\\[([0-9]*);?([0-9]*)H");
  int count = 0;
  for (auto found = std::sregex_iterator(sent.begin(), sent.end(), placement);
       found != std::sregex_iterator(); ++found) {
    const std::string row = (*found)[1].str(), column = (*found)[2].str();
    // An omitted number means 1, which fits a terminal of one row or column and up. It must be
    // tested first, because std::stoi throws on an empty string.
    if ((!row.empty() && std::stoi(row) > rows) || (!column.empty() && std::stoi(column) > columns))
      ++count;
  }
  return count;
}

// VT colours as the terminal shows them for a PC attribute.
struct VtColours {
  // The value -1 stands for the terminal's default colour; 0 to 7 are the normal colours and 8 to
  // 15 the bright ones.
  int Foreground, Background;
  bool Blink;
};

// Splits the attribute into its parts and maps each to the VT numbering. For B6h the foreground 6
// becomes 3, the background 3 becomes 6 and bit 7 gives blinking, which agrees with the sequence
// 33;46;5 in the ColourMapping cases.
VtColours ExpectedColours(std::uint8_t attribute) {
  // The PC has blue in bit 0 and red in bit 2, VT terminals the other way round, so 1 and 4 change
  // places, as do 3 and 6.
  constexpr int VtOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const int foreground = attribute & 15;
  const int background = (attribute >> 4) & 7;
  VtColours colours{VtOfPc[foreground & 7] + (foreground & 8), -1, (attribute & 0x80) != 0};
  // Only light grey on black uses the default foreground; on any other background the grey is set
  // outright, as 47h shows. Blinking does not matter here, so 87h also keeps the default colours.
  if (foreground == 7 && background == 0) colours.Foreground = -1;
  // Black backgrounds stay at the terminal's default and so keep the -1 from above.
  if (background != 0) colours.Background = VtOfPc[background];
  return colours;
}

// Every cell the terminal shows equals the model's, within the terminal's size.
void ExpectPictureIsTheModel(const VtScreen& terminal, const Screen& model, bool colour) {
  // The smaller of both sizes limits the comparison, so a clipped terminal is judged only by the
  // cells it has.
  for (int row = 1; row <= std::min(terminal.Rows, ScreenRows); ++row) {
    for (int column = 1; column <= std::min(terminal.Columns, ScreenColumns); ++column) {
      const auto cell = static_cast<std::size_t>(CellIndex(row, column));
      const VtCell shown = VtCellAt(terminal, row, column);
      // A failed ASSERT leaves this function at the first wrong cell, but the calling test goes
      // on.
      ASSERT_EQ(shown.Text, Cp437Glyph(model.Characters[cell])) << row << "," << column;
      const VtColours expected =
          colour ? ExpectedColours(model.Attributes[cell]) : VtColours{-1, -1, false};
      ASSERT_EQ(shown.Foreground, expected.Foreground) << row << "," << column;
      ASSERT_EQ(shown.Background, expected.Background) << row << "," << column;
      ASSERT_EQ(shown.Blink, expected.Blink) << row << "," << column;
    }
  }
}

// A screen with text in several colours on every row, and row 25 used.
void PaintRows(Console& console) {
  for (int row = 1; row <= 25; ++row) {
    PlaceCursor(console, row, 1);
    // The steps of 5 spread the rows over dark, bright and blinking foregrounds: row 4 gets 20 on
    // 4, which is attribute C4h.
    SetColours(console, (row * 5) % 32, row % 16);
    std::string text;
    // Exactly 80 characters fill the row and leave the wrap pending, so even row 25 does not
    // scroll the model.
    for (int i = 0; i < 80; ++i) text += static_cast<char>('A' + (row + i) % 26);
    PrintText(console, text);
  }
  SetColours(console, 7, 0);
}

TEST(VtDrawing, TheTerminalShowsTheModel) {
  for (const bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "no colour");
    testing::CapturedConsole console(colour ? testing::OnTerminal
                                            : testing::OnTerminalWithoutColour);
    Console& con = console.Value;
    PaintRows(con);
    DrawConsole(con);
    const std::string sent = console.Sent();
    VtScreen terminal(25, 80, true);
    Replay(terminal, sent);
    ExpectPictureIsTheModel(terminal, con.Model, colour);
    EXPECT_FALSE(terminal.CursorVisible);
    // The model fills the last column of the last row, where a wrap would scroll the picture up by
    // a row.
    EXPECT_EQ(VtWraps(terminal), 0);
    EXPECT_EQ(terminal.Scrolls, 0);
    EXPECT_EQ(terminal.UnknownSequences, 0);
    EXPECT_EQ(RawControlBytes(sent), 0);
    if (!colour) {
      EXPECT_EQ(ColourSequences(sent), 0);
    }
  }
}

TEST(VtDrawing, OnlyChangedCellsAreSent) {
  testing::CapturedConsole console(testing::OnTerminal);
  Console& con = console.Value;
  PrintText(con, "Analyzing Line Number: ");
  DrawConsole(con);
  // Sent returns everything since the start, so the length reached here marks where the output of
  // the next drawing begins.
  const std::size_t first = console.Sent().size();

  DrawConsole(con);
  EXPECT_EQ(console.Sent().size(), first) << "nothing changed, nothing sent";

  PlaceCursor(con, 8, 23);
  PrintInteger(con, 7);  // " 7 ": only the 7 differs from the blanks there
  DrawConsole(con);
  // The blank in front of the 7 takes column 23, hence the placement at 24. The 7 is light grey on
  // black, so the reset before it is the only colour sequence needed.
  EXPECT_EQ(console.Sent().substr(first), "\x1b[8;24H\x1b[0m7");

  const std::size_t second = console.Sent().size();
  SetColours(con, 20, 0);
  PlaceCursor(con, 1, 1);
  PrintText(con, "A");  // same character, new colours
  DrawConsole(con);
  // Drawing compares attributes as well as characters. After coloured text it ends with a reset,
  // so that red and blinking do not carry over to whatever is written next.
  EXPECT_EQ(console.Sent().substr(second), "\x1b[1;1H\x1b[0;31;5mA\x1b[0m");
}

TEST(VtDrawing, ModelBytesNeverReachTheTerminalRaw) {
  testing::CapturedConsole console(testing::OnTerminal);
  Console& con = console.Value;
  std::string everything;
  for (int byte = 0; byte < 256; ++byte) {
    // These six act on the model as bell, tab, line ends, home and clear. Let through, they would
    // move the cursor or wipe cells that the checks below count on.
    if (byte == 0x07 || byte == 0x09 || byte == 0x0A || byte == 0x0B || byte == 0x0C ||
        byte == 0x0D)
      continue;
    everything += static_cast<char>(byte);
  }
  PrintText(con, everything);
  // The literal is split because a hex escape takes in all hex digits that follow; joined, the 31
  // would become part of \x9b.
  PrintText(con,
            "\x1b[2J\x1b]0;title\x9b"
            "31m");
  DrawConsole(con);
  const std::string sent = console.Sent();
  VtScreen terminal(25, 80);
  Replay(terminal, sent);
  ExpectPictureIsTheModel(terminal, con.Model, true);
  EXPECT_EQ(RawControlBytes(sent), 0);
  EXPECT_EQ(terminal.UnknownSequences, 0);
  EXPECT_EQ(sent.find("\x1b]"), std::string::npos);
  // The first clear is the drawing's own; a second one could only have come from the text printed
  // above.
  EXPECT_EQ(sent.find("\x1b[2J", sent.find("\x1b[2J") + 1), std::string::npos);
  EXPECT_EQ(VtCellAt(terminal, 1, 1).Text, " ");       // 00h
  EXPECT_EQ(VtCellAt(terminal, 1, 2).Text, "\u263A");  // 01h
  // Byte 1Bh is 27, so it would stand in column 28, and without the six omitted bytes it stands in
  // column 22.
  EXPECT_EQ(VtCellAt(terminal, 1, 0x1B + 1 - 6).Text,
            "\u2190");  // 1Bh; six bytes before it left out
}

TEST(VtDrawing, BellsAreSentAsBel) {
  testing::CapturedConsole console(testing::OnTerminal);
  PrintText(console.Value, "ding\a\a");
  DrawConsole(console.Value);
  VtScreen terminal(25, 80);
  Replay(terminal, console.Sent());
  EXPECT_EQ(terminal.Bells, 2);
  // Drawing takes the bells out of the model, which is why the second drawing below has nothing to
  // send.
  EXPECT_EQ(console.Value.Model.Bells, 0u);
  const std::size_t sent = console.Sent().size();
  DrawConsole(console.Value);
  EXPECT_EQ(console.Sent().size(), sent) << "bells already passed on are not rung again";
}

TEST(VtDrawing, ColourMapping) {
  struct Case {
    std::uint8_t Attribute;
    const char* Sequence;
  };
  // Each sequence starts with 0, which drops whatever was set before, so the result does not
  // depend on the previous attribute. Bright foregrounds use 90 to 97, blinking is 5, and a black
  // background adds no number.
  const Case cases[] = {
      {0x07, "\x1b[0m"},          // light grey on black: the terminal's own colours
      {0x84, "\x1b[0;31;5m"},     // 20 on 0: red, blinking
      {0x01, "\x1b[0;34m"},       // blue
      {0x02, "\x1b[0;32m"},       // green
      {0x03, "\x1b[0;36m"},       // cyan
      {0x04, "\x1b[0;31m"},       // red
      {0x05, "\x1b[0;35m"},       // magenta
      {0x06, "\x1b[0;33m"},       // brown
      {0x00, "\x1b[0;30m"},       // black on the default background
      {0x0E, "\x1b[0;93m"},       // yellow (bright brown)
      {0x0F, "\x1b[0;97m"},       // white
      {0x09, "\x1b[0;94m"},       // bright blue
      {0x1F, "\x1b[0;97;44m"},    // white on blue
      {0x47, "\x1b[0;37;41m"},    // light grey on red is not the default pair
      {0x70, "\x1b[0;30;47m"},    // black on light grey
      {0x87, "\x1b[0;5m"},        // light grey on black, blinking
      {0xB6, "\x1b[0;33;46;5m"},  // brown on cyan, blinking
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.Attribute));
    std::string out;
    AppendAttributeSequence(out, c.Attribute);
    EXPECT_EQ(out, c.Sequence);
    // The text of the sequence is compared above; here its effect is checked as well, by letting
    // the emulator show one character written with it.
    VtScreen terminal(1, 1);
    Replay(terminal, out + "x");
    const VtColours expected = ExpectedColours(c.Attribute);
    EXPECT_EQ(VtCellAt(terminal, 1, 1).Foreground, expected.Foreground);
    EXPECT_EQ(VtCellAt(terminal, 1, 1).Background, expected.Background);
    EXPECT_EQ(VtCellAt(terminal, 1, 1).Blink, expected.Blink);
  }
}

TEST(VtDrawing, SmallTerminalsAreClippedAndResizingRedrawsAll) {
  // A pseudo-terminal is used because the size has to change in the middle of the test.
  PtyCapture pty;
  ASSERT_TRUE(OpenPtyCapture(pty, 24, 60));
  Console con;
  con.Fd = pty.Slave;
  StartConsole(con, ConsoleMode{true, true});
  ClearConsole(con);
  PaintRows(con);
  DrawConsole(con);
  std::string sent = TakePtyBytes(pty);
  VtScreen small(24, 60, true);
  Replay(small, sent);
  ExpectPictureIsTheModel(small, con.Model, true);
  EXPECT_EQ(VtWraps(small), 0);
  EXPECT_EQ(small.Scrolls, 0);
  // A terminal moves a placement beyond its edge back to the edge, where the text would overwrite
  // good cells. The picture may not reveal that, so the sent bytes are searched.
  EXPECT_EQ(ClippedPlacements(sent, 24, 60), 0);

  ResizePtyCapture(pty, 25, 80);
  DrawConsole(con);
  const std::string afterResize = TakePtyBytes(pty).substr(sent.size());
  // The new emulator starts without the earlier output, so the picture can match only if the
  // drawing after the resize sends every cell again, not just the newly visible ones.
  VtScreen large(25, 80, true);
  Replay(large, afterResize);
  ExpectPictureIsTheModel(large, con.Model, true);
  EXPECT_EQ(VtWraps(large), 0);
  EXPECT_EQ(large.Scrolls, 0);

  // Restoring below a 24-row terminal's last row: the prompt gets a new line of its own.
  ResizePtyCapture(pty, 24, 60);
  PlaceCursor(con, 25, 10);
  RestoreConsole(con);
  sent = TakePtyBytes(pty);
  VtScreen restored(24, 60);
  // Replay starts at the last clear, where the redraw for the 24 by 60 terminal begins; what came
  // before was meant for other sizes.
  Replay(restored, sent.substr(sent.rfind("\x1b[2J")));
  EXPECT_TRUE(restored.CursorVisible);
  EXPECT_EQ(VtCursorRow(restored), 24);
  EXPECT_EQ(VtCursorColumn(restored), 1);
  // Row 25 of the model has no place on this terminal, so the restore scrolls once. What was in
  // row 24 moves to 23, and the cursor gets the empty last row.
  EXPECT_EQ(restored.Scrolls, 1);
  EXPECT_EQ(VtRowText(restored, 23), VtRowText(small, 24));
  EXPECT_EQ(VtRowText(restored, 24), std::string(60, ' '));
  ClosePtyCapture(pty);
}

TEST(VtDrawing, RestoreShowsTheCursorWhereTheModelHasItAndIsSafeTwice) {
  struct Case {
    int Row, Column;
    int TerminalRow, TerminalColumn;
  };
  // Column 81 is the pending wrap after a full row; the terminal's cursor then belongs at the
  // start of the next row, so 5,81 becomes 6,1.
  for (const Case c : {Case{11, 1, 11, 1}, Case{3, 40, 3, 40}, Case{5, 81, 6, 1}}) {
    SCOPED_TRACE(std::to_string(c.Row) + "," + std::to_string(c.Column));
    testing::CapturedConsole console(testing::OnTerminal);
    Console& con = console.Value;
    SetColours(con, 20, 0);
    PlaceCursor(con, c.Row, c.Column == 81 ? 1 : c.Column);
    // The column past the end is reached by filling the row from column 1.
    if (c.Column == 81) PrintText(con, std::string(80, 'r'));
    RestoreConsole(con);
    const std::string once = console.Sent();
    RestoreConsole(con);
    const std::string twice = console.Sent();
    // The second output begins with the first, so replaying both shows that another restore
    // changes neither the picture nor the cursor.
    for (const std::string& sent : {once, twice}) {
      VtScreen terminal(25, 80);
      Replay(terminal, sent);
      ExpectPictureIsTheModel(terminal, con.Model, true);
      EXPECT_TRUE(terminal.CursorVisible);
      EXPECT_EQ(VtCursorRow(terminal), c.TerminalRow);
      EXPECT_EQ(VtCursorColumn(terminal), c.TerminalColumn);
      // The text was blinking red, and none of that may stay behind for what the shell prints
      // next.
      EXPECT_EQ(VtPen(terminal).Foreground, -1);
      EXPECT_FALSE(VtPen(terminal).Blink);
      EXPECT_EQ(terminal.Scrolls, 0);
      EXPECT_TRUE(sent.ends_with("\x1b[?25h"));
    }
  }
}

TEST(VtDrawing, RefreshDrawsOnlyNowAndThen) {
  testing::CapturedConsole console(testing::OnTerminal);
  Console& con = console.Value;
  // Gets the first full drawing out of the way, so that only the word printed below is waiting to
  // be sent.
  DrawConsole(con);
  const std::size_t start = console.Sent().size();
  PrintText(con, "changed");

  // The last drawing is put 1000 seconds into the future, so the time since then stays negative
  // and no number of calls brings a drawing.
  con.LastDrawTicks = MonotonicMilliseconds() + 1000000;  // a frame that never ends
  for (int i = 0; i < 5000; ++i) RefreshConsole(con);
  EXPECT_EQ(console.Sent().size(), start);

  con.LastDrawTicks = 0;  // the last drawing is long past: the clock is looked at in a while
  // Starts the count afresh, so that it is known which call looks at the clock: 255 calls pass
  // without a look, and the 256th finds the drawing overdue and sends it.
  con.RefreshCalls = 0;
  for (int i = 0; i < 255; ++i) RefreshConsole(con);
  EXPECT_EQ(console.Sent().size(), start);
  RefreshConsole(con);
  EXPECT_GT(console.Sent().size(), start);
}

}  // namespace
}  // namespace tolrep
