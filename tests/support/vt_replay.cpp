/*
 * Plays a byte stream onto a grid of cells as a terminal would and counts what happens on the way.
 * Replay splits the bytes into escape sequences, control bytes and UTF-8 glyphs; glyphs go to
 * DrawGlyph, sequences to ControlSequence, which hands SGR on to SelectGraphics. They share one
 * VtReplay, whose cursor and pen carry over from call to call. It has to come from NewVtReplay,
 * because a default VtReplay has no cells to draw on.
 */
#include "support/vt_replay.h"

#include <algorithm>
#include <cstdlib>

namespace tolrep {

namespace {

// Row 2, column 3 of an 80-column grid is index 80 + 2 = 82. The index is not range-checked here,
// so row and column must lie within the grid.
VtCell& CellRef(VtReplay& terminal, int row, int column) {
  return terminal.Cells[static_cast<std::size_t>((row - 1) * terminal.Columns + (column - 1))];
}

// On the last row the cursor stays and the picture moves up: the first row's cells are erased and
// resize appends default cells, which keeps the size at Rows * Columns. The column is left alone.
void LineFeed(VtReplay& terminal) {
  if (terminal.Row < terminal.Rows) {
    ++terminal.Row;
    return;
  }
  ++terminal.Scrolls;
  terminal.Cells.erase(terminal.Cells.begin(),
                       terminal.Cells.begin() + static_cast<std::ptrdiff_t>(terminal.Columns));
  terminal.Cells.resize(static_cast<std::size_t>(terminal.Rows * terminal.Columns));
}

void DrawGlyph(VtReplay& terminal, std::string glyph) {
  // A wrap waits for the next glyph: of 81 glyphs on 80 columns, the 80th leaves the cursor in
  // column 80 and the 81st goes to column 1 of the next row. A CR, LF or placement in between
  // cancels it.
  if (terminal.PendingWrap) {
    ++terminal.Wraps;
    terminal.Column = 1;
    LineFeed(terminal);
    terminal.PendingWrap = false;
  }
  VtCell& cell = CellRef(terminal, terminal.Row, terminal.Column);
  cell = terminal.Pen;
  cell.Glyph = std::move(glyph);
  if (terminal.Column == terminal.Columns)
    terminal.PendingWrap = true;
  else
    ++terminal.Column;
}

// An empty parameter becomes -1, so "" gives {-1} and "5;" gives {5, -1}; the result is never
// empty.
std::vector<int> Parameters(std::string_view text) {
  std::vector<int> values;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(';', start);
    const std::string_view part = text.substr(start, end - start);
    values.push_back(part.empty() ? -1 : std::atoi(std::string(part).c_str()));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return values;
}

// Parameters apply from left to right, but the sequence counts once: "0;31" resets the pen, sets
// red and adds one to ColourSequences.
void SelectGraphics(VtReplay& terminal, std::string_view text) {
  bool colour = false;
  for (const int value : Parameters(text)) {
    if (value <= 0) {
      terminal.Pen = VtCell{};
    } else if (value >= 30 && value <= 37) {
      terminal.Pen.Foreground = value - 30;
      colour = true;
    } else if (value >= 90 && value <= 97) {
      terminal.Pen.Foreground = value - 90 + 8;
      colour = true;
    } else if (value == 39) {
      terminal.Pen.Foreground = -1;
    } else if (value >= 40 && value <= 47) {
      terminal.Pen.Background = value - 40;
      colour = true;
    } else if (value == 49) {
      terminal.Pen.Background = -1;
    } else if (value == 5) {
      terminal.Pen.Blink = true;
      colour = true;
    } else {
      ++terminal.UnknownSequences;
    }
  }
  if (colour)
    ++terminal.ColourSequences;
  else
    ++terminal.ResetSequences;
}

void ControlSequence(VtReplay& terminal, std::string_view parameters, char final) {
  if (final == 'H') {
    const std::vector<int> values = Parameters(parameters);
    const int row = values.empty() || values[0] < 1 ? 1 : values[0];
    const int column = values.size() < 2 || values[1] < 1 ? 1 : values[1];
    // Counted before the clamp, after which a placement outside the grid looks like one on its
    // edge.
    if (row > terminal.Rows || column > terminal.Columns) ++terminal.ClippedPlacements;
    terminal.Row = std::min(row, terminal.Rows);
    terminal.Column = std::min(column, terminal.Columns);
    terminal.PendingWrap = false;
  } else if (final == 'J' && parameters == "2") {
    // Erased cells take the default colours, not the pen's, and the cursor stays where it is.
    std::fill(terminal.Cells.begin(), terminal.Cells.end(), VtCell{});
  } else if (final == 'm') {
    SelectGraphics(terminal, parameters);
  } else if (final == 'l' && parameters == "?25") {
    terminal.CursorVisible = false;
  } else if (final == 'h' && parameters == "?25") {
    terminal.CursorVisible = true;
  } else {
    ++terminal.UnknownSequences;
  }
}

std::size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  return 4;
}

}  // namespace

VtReplay NewVtReplay(int rows, int columns) {
  VtReplay terminal;
  terminal.Rows = rows;
  terminal.Columns = columns;
  terminal.Cells.assign(static_cast<std::size_t>(rows * columns), VtCell{});
  return terminal;
}

void Replay(VtReplay& terminal, std::string_view bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte == 0x1B) {
      if (at + 1 < bytes.size() && bytes[at + 1] == '[') {
        // The final byte is the first one in 0x40..0x7E. A sequence cut off by the end of the
        // bytes is counted as unknown and dropped; the next call does not continue it.
        std::size_t end = at + 2;
        while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
        if (end == bytes.size()) {
          ++terminal.UnknownSequences;
          return;
        }
        ControlSequence(terminal, bytes.substr(at + 2, end - at - 2), bytes[end]);
        at = end + 1;
      } else {
        // Only the ESC is skipped; the bytes after it are read as ordinary ones.
        ++terminal.UnknownSequences;
        ++at;
      }
    } else if (byte == '\r') {
      terminal.Column = 1;
      terminal.PendingWrap = false;
      ++at;
    } else if (byte == '\n') {
      LineFeed(terminal);
      terminal.PendingWrap = false;
      ++at;
    } else if (byte == '\a') {
      ++terminal.Bells;
      ++at;
    } else if (byte < 0x20 || byte == 0x7F) {
      ++terminal.RawControlBytes;
      ++at;
    } else {
      const std::size_t length = std::min(Utf8Length(byte), bytes.size() - at);
      DrawGlyph(terminal, std::string(bytes.substr(at, length)));
      at += length;
    }
  }
}

const VtCell& VtCellAt(const VtReplay& terminal, int row, int column) {
  return terminal.Cells.at(static_cast<std::size_t>((row - 1) * terminal.Columns + (column - 1)));
}

std::string VtRowText(const VtReplay& terminal, int row) {
  std::string text;
  for (int column = 1; column <= terminal.Columns; ++column)
    text += VtCellAt(terminal, row, column).Glyph;
  return text;
}

}  // namespace tolrep
