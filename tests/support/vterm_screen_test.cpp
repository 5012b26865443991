// The emulator's own counts, on which the drawing tests lean: each must see what it names.
#include "support/vterm_screen.h"

#include <gtest/gtest.h>

namespace tolrep {
namespace {

TEST(VtScreen, CountsWrapsScrollsBellsAndUnknownSequences) {
  VtScreen terminal(2, 3, true);
  Replay(terminal, "abc");
  EXPECT_EQ(VtWraps(terminal), 0) << "the last column filled is no wrap";
  // The emulator is 4 wide: "d" lands in column 4, the spare one, and CR LF moves to row 2 without
  // a scroll. Back at the top, "xy" replaces "ab" and leaves "c" and "d".
  Replay(terminal, "d\r\n\x1b[1;1Hxy\a\x1b[5y");
  EXPECT_EQ(VtWraps(terminal), 1);
  EXPECT_EQ(VtRowText(terminal, 1), "xyc");
  EXPECT_EQ(terminal.Bells, 1);
  EXPECT_EQ(terminal.UnknownSequences, 1);
  EXPECT_EQ(terminal.Scrolls, 0);
  // From the last row each of the two line feeds scrolls once, and the cursor stays in row 2.
  Replay(terminal, "\x1b[2;1H\n\n");
  EXPECT_EQ(terminal.Scrolls, 2);
  EXPECT_EQ(VtCursorRow(terminal), 2);
}

TEST(VtScreen, CellsAndPenInVtColours) {
  VtScreen terminal(1, 4);
  // The 0 before 97 clears the blue background and the blink of "A".
  Replay(terminal, "\x1b[0;31;44;5mA\x1b[0;97mB\x1b[0m\x1b[?25l");
  EXPECT_EQ(VtCellAt(terminal, 1, 1).Foreground, 1);
  EXPECT_EQ(VtCellAt(terminal, 1, 1).Background, 4);
  EXPECT_TRUE(VtCellAt(terminal, 1, 1).Blink);
  EXPECT_EQ(VtCellAt(terminal, 1, 2).Foreground, 15);
  EXPECT_EQ(VtCellAt(terminal, 1, 2).Background, -1);
  EXPECT_EQ(VtPen(terminal).Foreground, -1);
  EXPECT_FALSE(terminal.CursorVisible);
  EXPECT_EQ(VtCursorColumn(terminal), 3);
}

}  // namespace
}  // namespace tolrep
