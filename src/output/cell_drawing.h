#pragma once
// Drawing the console's screen model on a console that takes cells instead of VT sequences
// (platform/console_cells.h): the model is handed over whole whenever it differs from what the
// console shows.
#include "output/console.h"

namespace tolrep {

// Hands the model's cells to the console when they differ from what it shows (all of them
// after a clear), with the blink bit left to the console and no colours without Colour; a
// refusal marks the console broken.
void DrawModelCells(Console& console);
// Puts the console cursor where the model's cursor is (past the end counts as the start of the
// next row; below the last row the console scrolls up one) and shows or hides it.
void PlaceCellCursor(Console& console, bool shown);

}  // namespace tolrep
