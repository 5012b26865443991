#pragma once
// Drawing the console's screen model on a console that takes cells instead of VT sequences
// (platform/console_cells.h): the model is handed over whole whenever it differs from what the
// console shows, which the picture records.
#include <string>

#include "output/screen.h"
#include "output/vt_drawing.h"

namespace tolrep {

// Hands the model's cells to the console on fd when they differ from what the picture shows
// (all of them when it is not known), with the blink bit left to the console and no colours
// without colour. The model's bells are dropped: such a console has none to pass them to.
// False when the console refused the cells.
bool DrawModelCells(int fd, Screen& model, VtPicture& picture, bool colour);
// Puts the cursor of the console on fd where the model's cursor is (past the end counts as
// the start of the next row) and shows or hides it. Below the window's last row a line end
// goes to pending, which scrolls the console up one, and the picture is no longer known.
void PlaceCellCursor(int fd, const Screen& model, VtPicture& picture, std::string& pending,
                     bool shown);

}  // namespace tolrep
