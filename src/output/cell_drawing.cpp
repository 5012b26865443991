#include "output/cell_drawing.h"

#include <array>

#include "platform/console_cells.h"
#include "platform/terminal.h"

namespace tolrep {

void DrawModelCells(Console& console) {
  const Screen& model = console.Model;
  VtPicture& picture = console.Picture;
  Screen& shown = picture.Shown;
  console.Model.Bells = 0;  // a console drawn by cells has no bell to pass them to
  if (picture.Known && shown.Characters == model.Characters &&
      (!console.Mode.Colour || shown.Attributes == model.Attributes))
    return;
  std::array<ConsoleCell, ScreenRows * ScreenColumns> cells;
  for (std::size_t cell = 0; cell < cells.size(); ++cell) {
    cells[cell].Character = model.Characters[cell];
    cells[cell].Attribute = console.Mode.Colour ? model.Attributes[cell] : StartAttribute;
  }
  if (!WriteConsoleCells(console.Fd, cells.data(), ScreenRows, ScreenColumns)) {
    console.Broken = true;
    return;
  }
  shown.Characters = model.Characters;
  shown.Attributes = model.Attributes;
  picture.Known = true;
}

void PlaceCellCursor(Console& console, bool shown) {
  int row = console.Model.Row;
  int column = console.Model.Column;
  if (column > ScreenColumns) {
    ++row;
    column = 1;
  }
  const int rows = QueryTerminalSize(console.Fd).Rows;
  if (row > rows) {
    // Below the window's last row: a line end there scrolls the console up one.
    PlaceConsoleCursor(console.Fd, rows, 1, shown);
    console.Pending += "\r\n";
    console.Picture.Known = false;
    return;
  }
  PlaceConsoleCursor(console.Fd, row, column, shown);
}

}  // namespace tolrep
