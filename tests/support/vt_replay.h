#pragma once
// A small VT terminal for the unit tests: it replays the sequences the console sends (cursor
// placement, SGR, erase, cursor visibility, UTF-8 glyphs, CR, LF, BEL) onto a grid and counts
// whatever else arrives, so a test can compare the picture with the screen model.
#include <string>
#include <string_view>
#include <vector>

namespace tolrep {

struct VtCell {
  std::string Glyph = " ";  // UTF-8
  int Foreground = -1;      // VT colour 0..15, -1 the default
  int Background = -1;
  bool Blink = false;
};

struct VtReplay {
  int Rows = 25;
  int Columns = 80;
  std::vector<VtCell> Cells;  // Rows * Columns, row by row
  int Row = 1;
  int Column = 1;
  bool PendingWrap = false;  // a glyph was drawn in the last column
  VtCell Pen;
  bool CursorVisible = true;
  int Bells = 0;
  int Scrolls = 0;          // line feeds on the last row
  int Wraps = 0;            // glyphs that ran past the last column onto the next row
  int ColourSequences = 0;  // SGR sequences that name a colour or blink
  int ResetSequences = 0;   // SGR 0 on its own
  int RawControlBytes = 0;  // control bytes that are not CR, LF, BEL or ESC
  int UnknownSequences = 0;
  int ClippedPlacements = 0;  // cursor placements outside the grid
};

// A blank grid of the size.
VtReplay NewVtReplay(int rows, int columns);
// Interprets the bytes.
void Replay(VtReplay& terminal, std::string_view bytes);
// The cell at (row, column), both 1-based.
const VtCell& VtCellAt(const VtReplay& terminal, int row, int column);
// The glyphs of one row (1-based), trailing blanks kept.
std::string VtRowText(const VtReplay& terminal, int row);

}  // namespace tolrep
