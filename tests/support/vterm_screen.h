#pragma once
// A terminal emulator (libvterm) that tests feed the bytes a console sends, and read back as a
// person would see them: the cells with their glyphs and colours, the cursor, and what the
// terminal did on the way (bells rung, lines scrolled off, sequences it did not know).
#include <functional>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;

namespace tolrep {

// A cell as the terminal shows it. Colours are palette indices in VT order (0 black, 1 red,
// 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white, 8..15 bright), -1 the terminal's
// default colour, -2 a colour outside the palette.
struct VtCell {
  std::string Text = " ";  // UTF-8
  int Foreground = -1;
  int Background = -1;
  bool Blink = false;
  bool Bold = false;
};

struct VtScreen {
  // A blank terminal of the size, reading UTF-8. With a spare column the emulator is one
  // column wider than the terminal it stands for, so that a glyph that would run past the
  // last column (and wrap) lands in the spare column and is counted by VtWraps instead.
  VtScreen(int rows, int columns, bool spareColumn = false);
  ~VtScreen();
  VtScreen(const VtScreen&) = delete;
  VtScreen& operator=(const VtScreen&) = delete;

  int Rows = 0;
  int Columns = 0;
  bool SpareColumn = false;
  VTerm* Terminal = nullptr;
  VTermScreen* Screen = nullptr;
  bool CursorVisible = true;
  int Bells = 0;
  int Scrolls = 0;           // lines scrolled off the top
  int UnknownSequences = 0;  // controls and sequences the terminal does not know
  // Where the terminal's answers (to status queries) go; empty: dropped.
  std::function<void(std::string_view)> Answer;
};

// Feeds the bytes to the terminal.
void Replay(VtScreen& terminal, std::string_view bytes);
// The cell at (row, column), both 1-based and within Rows and Columns.
VtCell VtCellAt(const VtScreen& terminal, int row, int column);
// The glyphs of one row (1-based), Columns cells, trailing blanks kept.
std::string VtRowText(const VtScreen& terminal, int row);
// The cursor's row and column, 1-based.
int VtCursorRow(const VtScreen& terminal);
int VtCursorColumn(const VtScreen& terminal);
// The colours and blink the next glyph would get, as a cell's.
VtCell VtPen(const VtScreen& terminal);
// The rows with a glyph in the spare column: glyphs that would have wrapped. 0 without one.
int VtWraps(const VtScreen& terminal);

}  // namespace tolrep
