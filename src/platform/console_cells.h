#pragma once
// A console that is drawn cell by cell through the system's console interface rather than with
// VT sequences: where a console does not process VT sequences, the screen model is handed over
// as plain cells (a code page 437 character and its PC attribute byte).
#include <cstddef>
#include <cstdint>

namespace tolrep {

struct ConsoleCell {
  std::uint8_t Character = 0x20;  // code page 437
  std::uint8_t Attribute = 0x07;  // PC attribute: foreground, background, bit 7 blink
};

// Makes the console on fd ready for VT sequences with UTF-8 glyphs; true when it processes
// them (a terminal always does). False when it takes cells only: the console is then drawn
// with WriteConsoleCells. ReleaseTerminal (platform/terminal.h) puts back what this changed.
bool PrepareVtConsole(int fd);
// Writes rows of columns cells (row after row) at the top left of the console window; rows and
// columns beyond the window are clipped. False when the console refused them.
bool WriteConsoleCells(int fd, const ConsoleCell* cells, int rows, int columns);
// Puts the console cursor at row and column (1-based, within the window) and shows or hides it.
void PlaceConsoleCursor(int fd, int row, int column, bool shown);

}  // namespace tolrep
