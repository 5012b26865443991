/*
 * Sends the screen model to a cell console and places its cursor, with the picture as the shared
 * record of what is displayed. A successful draw makes the picture known; a scroll makes it
 * unknown, so the next draw sends every cell again even if the model is unchanged.
 */
#include "output/cell_drawing.h"

#include <array>

#include "platform/console_cells.h"
#include "platform/terminal.h"

namespace tolrep {

bool DrawModelCells(int fd, Screen& model, VtPicture& picture, bool colour) {
  Screen& shown = picture.Shown;
  model.Bells = 0;
  if (picture.Known && shown.Characters == model.Characters &&
      (!colour || shown.Attributes == model.Attributes))
    return true;
  std::array<ConsoleCell, ScreenRows * ScreenColumns> cells;
  for (std::size_t cell = 0; cell < cells.size(); ++cell) {
    cells[cell].Character = model.Characters[cell];
    cells[cell].Attribute = colour ? model.Attributes[cell] : StartAttribute;
  }
  // A refusal returns before the picture is updated, so it never records cells the console did not
  // take.
  if (!WriteConsoleCells(fd, cells.data(), ScreenRows, ScreenColumns)) return false;
  shown.Characters = model.Characters;
  shown.Attributes = model.Attributes;
  picture.Known = true;
  return true;
}

void PlaceCellCursor(int fd, const Screen& model, VtPicture& picture, std::string& pending,
                     bool shown) {
  int row = model.Row;
  int column = model.Column;
  // Row 25, column 81 becomes row 26, column 1, which a 25-row window can only reach by scrolling.
  if (column > ScreenColumns) {
    ++row;
    column = 1;
  }
  const int rows = QueryTerminalSize(fd).Rows;
  if (row > rows) {
    // Below the window's last row: a line end there scrolls the console up one.
    PlaceConsoleCursor(fd, rows, 1, shown);
    // Only queued here: the console scrolls once the caller writes pending out.
    pending += "\r\n";
    picture.Known = false;
    return;
  }
  PlaceConsoleCursor(fd, row, column, shown);
}

}  // namespace tolrep
