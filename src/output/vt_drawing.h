#pragma once
// Drawing a screen model on a VT terminal: only cells that differ from what the terminal shows
// are sent, each as its code page 437 glyph in UTF-8. Pure: the sequences are appended to a
// string, and the terminal's size is handed in.
#include <cstdint>
#include <string>

#include "output/screen.h"

namespace tolrep {

// What a VT terminal shows, as far as the drawing knows it.
struct VtPicture {
  bool Colour = false;  // colour and blink sequences are sent
  Screen Shown;         // the cells the terminal shows
  bool Known = false;   // false: nothing is known, the next drawing clears first
  int Rows = 0;         // the terminal's size at the last clearing
  int Columns = 0;
};

// Appends the SGR sequence that selects a PC attribute byte on a VT terminal: 7 on 0 in the
// terminal's default colours, background 0 as the default background, bit 7 as blink.
void AppendAttributeSequence(std::string& out, std::uint8_t attribute);
// Appends reset, home and clear screen; the picture is then blank in 7 on 0 at the given size.
void ClearTerminal(VtPicture& picture, int rows, int columns, std::string& out);
// Appends the cells of the model that the picture does not show yet, clipped to the
// terminal's size (a size other than the picture's, or an unknown picture, clears and draws
// everything), and the bells rung since (which are then taken from the model).
void DrawChangedCells(VtPicture& picture, Screen& model, int rows, int columns, std::string& out);
// Appends the terminal cursor placement at the model's cursor (past the end counts as the
// start of the next row); below the terminal's last row the terminal is scrolled up one.
void PlaceTerminalCursor(VtPicture& picture, const Screen& model, std::string& out);

}  // namespace tolrep
