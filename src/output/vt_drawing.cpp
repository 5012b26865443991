#include "output/vt_drawing.h"

#include <algorithm>
#include <array>

#include "output/cp437.h"

namespace tolrep {

namespace {

// VT colour numbers of the PC colours 0..7 (black, blue, green, cyan, red, magenta, brown,
// light grey): the two orders differ in the blue and red bits.
constexpr std::array<int, 8> VtColourOf = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr unsigned MaxBellsPerDrawing = 3;

void AppendNumber(std::string& out, int value) {
  out += std::to_string(value);
}

void AppendCursorPosition(std::string& out, int row, int column) {
  out += "\x1b[";
  AppendNumber(out, row);
  out += ';';
  AppendNumber(out, column);
  out += 'H';
}

void MarkShownBlank(Screen& shown) {
  shown.Characters.fill(0x20);
  shown.Attributes.fill(StartAttribute);
}

// The terminal scrolled its whole screen up one row: mirror that in what it shows.
void ScrollShown(Screen& shown, int rows) {
  const int last = std::clamp(rows, 1, ScreenRows);
  const auto moved = static_cast<std::ptrdiff_t>((last - 1) * ScreenColumns);
  std::copy_n(shown.Characters.begin() + ScreenColumns, moved, shown.Characters.begin());
  std::copy_n(shown.Attributes.begin() + ScreenColumns, moved, shown.Attributes.begin());
  const auto blank = static_cast<std::ptrdiff_t>(CellIndex(last, 1));
  std::fill_n(shown.Characters.begin() + blank, ScreenColumns, std::uint8_t{0x20});
  std::fill_n(shown.Attributes.begin() + blank, ScreenColumns, StartAttribute);
}

}  // namespace

void AppendAttributeSequence(std::string& out, std::uint8_t attribute) {
  const int foreground = attribute & 15;
  const int background = (attribute >> 4) & 7;
  const bool blink = (attribute & 0x80) != 0;
  out += "\x1b[0";
  if (foreground != 7 || background != 0) {
    out += ';';
    const int base = foreground < 8 ? 30 : 90;
    AppendNumber(out, base + VtColourOf[static_cast<std::size_t>(foreground & 7)]);
  }
  if (background != 0) {
    out += ';';
    AppendNumber(out, 40 + VtColourOf[static_cast<std::size_t>(background)]);
  }
  if (blink) out += ";5";
  out += 'm';
}

void ClearTerminal(VtPicture& picture, int rows, int columns, std::string& out) {
  out += "\x1b[0m\x1b[H\x1b[2J";
  MarkShownBlank(picture.Shown);
  picture.Rows = rows;
  picture.Columns = columns;
  picture.Known = true;
}

void DrawChangedCells(VtPicture& picture, Screen& model, int terminalRows, int terminalColumns,
                      std::string& out) {
  if (!picture.Known || terminalRows != picture.Rows || terminalColumns != picture.Columns)
    ClearTerminal(picture, terminalRows, terminalColumns, out);
  const int rows = std::min(ScreenRows, terminalRows);
  const int columns = std::min(ScreenColumns, terminalColumns);
  const bool colour = picture.Colour;
  Screen& shown = picture.Shown;

  int pen = -1;  // attribute selected on the terminal during this drawing, -1 unknown
  int atRow = 0;
  int atColumn = 0;  // where the terminal cursor stands after the last glyph sent
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const auto cell = static_cast<std::size_t>(CellIndex(row, column));
      const std::uint8_t character = model.Characters[cell];
      const std::uint8_t attribute = model.Attributes[cell];
      if (shown.Characters[cell] == character && (!colour || shown.Attributes[cell] == attribute))
        continue;
      if (row != atRow || column != atColumn) AppendCursorPosition(out, row, column);
      if (colour && attribute != pen) {
        AppendAttributeSequence(out, attribute);
        pen = attribute;
      }
      out += Cp437Glyph(character);
      atRow = row;
      atColumn = column + 1;
      shown.Characters[cell] = character;
      shown.Attributes[cell] = attribute;
    }
  }
  if (pen != -1 && pen != StartAttribute) out += "\x1b[0m";
  out.append(std::min(model.Bells, MaxBellsPerDrawing), '\a');
  model.Bells = 0;
}

void PlaceTerminalCursor(VtPicture& picture, const Screen& model, std::string& out) {
  int row = model.Row;
  int column = model.Column;
  if (column > ScreenColumns) {
    ++row;
    column = 1;
  }
  const int rows = picture.Known ? picture.Rows : ScreenRows;
  const int columns = picture.Known ? picture.Columns : ScreenColumns;
  if (row > rows) {
    // The row below the terminal's last one: scroll once so the prompt gets a line of its own.
    AppendCursorPosition(out, rows, 1);
    out += "\r\n";
    ScrollShown(picture.Shown, rows);
    return;
  }
  AppendCursorPosition(out, row, std::min(column, columns));
}

}  // namespace tolrep
