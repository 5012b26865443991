#pragma once
// Drawing the console's screen model on a VT terminal: only cells that differ from what the
// terminal shows are sent, each as its code page 437 glyph in UTF-8.
#include <cstdint>
#include <string>

#include "output/console.h"

namespace tolrep {

// Appends the SGR sequence that selects a PC attribute byte on a VT terminal: 7 on 0 in the
// terminal's default colours, background 0 as the default background, bit 7 as blink.
void AppendAttributeSequence(std::string& out, std::uint8_t attribute);
// Appends reset, home and clear screen, and records the terminal as blank in 7 on 0.
void ClearTerminal(Console& console);
// Appends the cells of the model that the terminal does not show yet, clipped to the
// terminal's size (a changed size redraws everything), and the bells rung since.
void DrawChangedCells(Console& console);
// Appends the terminal cursor placement at the model's cursor (past the end counts as the
// start of the next row); below the terminal's last row the terminal is scrolled up one.
void PlaceTerminalCursor(Console& console);

}  // namespace tolrep
