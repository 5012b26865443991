#include "platform/console_cells.h"

#include <windows.h>

#include <vector>

#include "platform/windows/console_settings.h"
#include "platform/windows/handles.h"
#include "text/cp437_code_points.h"

namespace tolrep {

namespace {

// What PrepareVtConsole found, so it can be put back.
struct SavedConsole {
  bool Known = false;
  bool Vt = false;  // VT sequences turned on
  HANDLE Console = nullptr;
  DWORD Mode = 0;
  UINT OutputCodePage = 0;
  CONSOLE_CURSOR_INFO Cursor{};
};
SavedConsole Saved;

// Bit 7 of a PC attribute is blink; a console's bit 7 is a bright background instead, and the
// console cannot blink: the character keeps its colours without it.
WORD ConsoleAttribute(std::uint8_t attribute) {
  return static_cast<WORD>(attribute & 0x7F);
}

// Writes the probe and tells from the cursor's move whether the console ran it as a sequence
// (one column to the right) or printed it; what it printed is blanked again.
bool RunsVtSequences(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO before{};
  if (!GetConsoleScreenBufferInfo(console, &before)) return false;
  const COORD start{0, before.dwCursorPosition.Y};
  SetConsoleCursorPosition(console, start);
  static constexpr char Probe[] = "\x1b[C";
  DWORD written = 0;
  WriteFile(console, Probe, sizeof Probe - 1, &written, nullptr);
  CONSOLE_SCREEN_BUFFER_INFO after{};
  GetConsoleScreenBufferInfo(console, &after);
  const bool ran = after.dwCursorPosition.Y == start.Y && after.dwCursorPosition.X == 1;
  if (!ran) {
    DWORD blanked = 0;
    FillConsoleOutputCharacterW(console, L' ', static_cast<DWORD>(before.dwSize.X), start,
                                &blanked);
  }
  SetConsoleCursorPosition(console, start);
  return ran;
}

// Blanks every cell of the console's visible window in light grey on black, as clearing a
// terminal does: the cells drawn later cover 25 rows of 80 columns of it at most, and nothing
// of what the window showed before stays beside or below them.
void ClearConsoleWindow(HANDLE console) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(console, &info)) return;
  const SMALL_RECT window = info.srWindow;
  const auto width = static_cast<DWORD>(window.Right - window.Left + 1);
  for (SHORT row = window.Top; row <= window.Bottom; ++row) {
    const COORD start{window.Left, row};
    DWORD done = 0;
    FillConsoleOutputCharacterW(console, L' ', width, start, &done);
    FillConsoleOutputAttribute(console, ConsoleAttribute(0x07), width, start, &done);
  }
}

}  // namespace

bool PrepareVtConsole(int fd) {
  const HANDLE console = HandleOf(fd);
  if (!Saved.Known) {
    if (!GetConsoleMode(console, &Saved.Mode)) return true;  // not a console: bytes pass on
    Saved.OutputCodePage = GetConsoleOutputCP();
    GetConsoleCursorInfo(console, &Saved.Cursor);
    Saved.Console = console;
    Saved.Known = true;
  }
  const DWORD vt = Saved.Mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
  if (SetConsoleMode(console, vt) && RunsVtSequences(console)) {
    SetConsoleOutputCP(CP_UTF8);
    Saved.Vt = true;
    return true;
  }
  SetConsoleMode(console, Saved.Mode);
  ClearConsoleWindow(console);
  return false;
}

void PutConsoleSettingsBack() {
  if (!Saved.Known) return;
  const HANDLE console = Saved.Console;
  if (Saved.Vt) {
    // Colours reset and cursor shown while the console still runs the sequences.
    static constexpr char Reset[] = "\x1b[0m\x1b[?25h";
    DWORD written = 0;
    WriteFile(console, Reset, sizeof Reset - 1, &written, nullptr);
    Saved.Vt = false;
  }
  SetConsoleMode(console, Saved.Mode);
  SetConsoleOutputCP(Saved.OutputCodePage);
  CONSOLE_CURSOR_INFO cursor = Saved.Cursor;
  cursor.bVisible = TRUE;
  if (cursor.dwSize == 0) cursor.dwSize = 25;
  SetConsoleCursorInfo(console, &cursor);
}

bool WriteConsoleCells(int fd, const ConsoleCell* cells, int rows, int columns) {
  const HANDLE console = HandleOf(fd);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(console, &info)) return false;
  std::vector<CHAR_INFO> glyphs(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns));
  for (std::size_t cell = 0; cell < glyphs.size(); ++cell) {
    glyphs[cell].Char.UnicodeChar = static_cast<WCHAR>(Cp437CodePoint(cells[cell].Character));
    glyphs[cell].Attributes = ConsoleAttribute(cells[cell].Attribute);
  }
  // The region is clipped to the screen buffer by the system.
  SMALL_RECT region{info.srWindow.Left, info.srWindow.Top,
                    static_cast<SHORT>(info.srWindow.Left + columns - 1),
                    static_cast<SHORT>(info.srWindow.Top + rows - 1)};
  return WriteConsoleOutputW(console, glyphs.data(),
                             COORD{static_cast<SHORT>(columns), static_cast<SHORT>(rows)},
                             COORD{0, 0}, &region) != 0;
}

void PlaceConsoleCursor(int fd, int row, int column, bool shown) {
  const HANDLE console = HandleOf(fd);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!GetConsoleScreenBufferInfo(console, &info)) return;
  SetConsoleCursorPosition(console, COORD{static_cast<SHORT>(info.srWindow.Left + column - 1),
                                          static_cast<SHORT>(info.srWindow.Top + row - 1)});
  CONSOLE_CURSOR_INFO cursor{};
  GetConsoleCursorInfo(console, &cursor);
  cursor.bVisible = shown ? TRUE : FALSE;
  if (cursor.dwSize == 0) cursor.dwSize = 25;
  SetConsoleCursorInfo(console, &cursor);
}

}  // namespace tolrep
