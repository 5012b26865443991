#pragma once
// The console channel: print items into the screen model and show it. On a capable terminal
// the model is drawn with VT sequences (coalesced); otherwise console text goes to standard
// output as plain bytes with CR LF line ends, and clearing, placement and colours write nothing.
#include <cstdint>
#include <string>
#include <string_view>

#include "output/screen.h"
#include "output/vt_drawing.h"
#include "platform/pipe_writer.h"
#include "platform/terminal_facts.h"
#include "text/run_end.h"

namespace tolrep {

// Plain output is written out as soon as more than this many bytes are pending, and whenever
// the console is drawn; a print never leaves more pending than this plus its own bytes.
inline constexpr std::size_t ConsolePendingLimit = 256 * 1024;
// RefreshConsole reads the clock on every RefreshCadence-th call only.
inline constexpr unsigned RefreshCadence = 256;

struct Console {
  ConsoleMode Mode;
  int Fd = 1;           // standard output
  Screen Model;         // what the program has written
  VtPicture Picture;    // what the terminal shows now (Smart only)
  int PlainColumn = 1;  // column counted from the last line end (plain output)
  std::string Pending;  // bytes waiting for standard output
  std::int64_t LastDrawTicks = 0;
  unsigned RefreshCalls = 0;  // RefreshConsole calls, so the clock is read only now and then
  bool Broken = false;        // standard output refused a write; the run goes on without it
  bool DrawsCells = false;    // Smart on a console that takes cells, not VT sequences
  // Plain output into a pipe: the thread that writes the full pieces (started with the first
  // one), so that the run goes on meanwhile.
  PipeWriterThread Writer;
  bool WriterLookedFor = false;  // StartPipeWriter was asked once
};

// Takes the console into use in the given mode; on a terminal the cursor is hidden and the
// terminal held (input echo off, put back on a stop).
void StartConsole(Console& console, ConsoleMode mode);
// The console column the print rules measure: the cursor's in Smart mode, else the plain one.
int ConsoleColumn(const Console& console);

// Writes out the pending bytes (after the pieces handed to the writer); a refused write marks
// the console broken and drops them.
void FlushConsole(Console& console);
// FlushConsole for a piece over ConsolePendingLimit; plain output into a pipe is handed to the
// console's writer instead, which writes it while the run goes on (the same bytes, in order).
void SendPendingPiece(Console& console);

// Print items: text, integer (sign place, digits, trailing blank), column stop, line end.
// Text and integer items obey the fit rule: an item longer than the room left on the row
// (81 minus the column) starts a new line first unless the column is 1.
void PrintText(Console& console, std::string_view text);
void PrintInteger(Console& console, std::int64_t value);
void PrintColumnStop(Console& console, std::int64_t stop);
void PrintLineEnd(Console& console);
// A text item of glyphs only (no byte below 20h, such as an integer item's characters) and a
// line end: the same as PrintText followed by PrintLineEnd.
inline void PrintGlyphsLine(Console& console, std::string_view glyphs) {
  const auto length = static_cast<std::int64_t>(glyphs.size());
  const bool plainFits = console.Mode.Smart || console.PlainColumn == 1 ||
                         length <= 81 - static_cast<std::int64_t>(console.PlainColumn);
  if (!plainFits || !ScreenRunFits(console.Model, glyphs.size())) {
    PrintText(console, glyphs);
    PrintLineEnd(console);
    return;
  }
  ScreenPutRun(console.Model, glyphs);
  ScreenLineEnd(console.Model);
  if (console.Mode.Smart) return;
  console.Pending.append(glyphs).append("\r\n", 2);
  console.PlainColumn = 1;
  if (console.Pending.size() > ConsolePendingLimit) SendPendingPiece(console);
}

// The model blank in the current colours, the cursor at row 1, column 1; on a terminal the
// screen is cleared too.
void ClearConsole(Console& console);
// PlaceCursor and SetColours fail with "Illegal function call" outside rows 1..25, columns
// 1..80, foreground 0..31, background 0..15.
inline void PlaceCursor(Console& console, int row, int column) {
  if (row < 1 || row > ScreenRows || column < 1 || column > ScreenColumns)
    FailRun("Illegal function call");
  console.Model.Row = row;
  console.Model.Column = column;
}
inline void SetColours(Console& console, int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15)
    FailRun("Illegal function call");
  console.Model.Attribute = AttributeOf(foreground, background);
}

// Draws the model if the last drawing is older than a frame (a few dozen a second at most);
// plain output into a pipe is then handed to the writer, and the write not waited for.
void DrawConsoleIfDue(Console& console);
// DrawConsoleIfDue on every RefreshCadence-th call only; the calls between do nothing.
inline void RefreshConsole(Console& console) {
  if (++console.RefreshCalls % RefreshCadence == 0) DrawConsoleIfDue(console);
}
// How many RefreshConsole calls from now on do nothing: the one after them may draw.
inline unsigned RefreshesBeforeDraw(const Console& console) {
  return RefreshCadence - 1 - console.RefreshCalls % RefreshCadence;
}
// Lines that the screen model need not hold, since a later print overwrites their cells
// before the model can be drawn: their plain bytes (each line of glyphs starting in column 1
// and ending in CR LF; nothing in Smart mode) go out as PrintGlyphsLine would write them, and
// the RefreshConsole call of each line is counted. The model stays as it is. The console is
// at the start of a plain line before and after; lines is at most RefreshesBeforeDraw.
void PrintOverwrittenLines(Console& console, std::string_view plainBytes, unsigned lines);
// Draws the model now and writes out everything pending; after a stop and continue the whole
// screen is drawn again.
void DrawConsole(Console& console);
// Final drawing, then cursor shown, colours reset and the terminal cursor left where the
// model's cursor is, so the shell prompt appears below the program's last line; the
// terminal's settings are put back as they were found.
void RestoreConsole(Console& console);

}  // namespace tolrep
