#include "output/console.h"

#include <string>

#include "output/cell_drawing.h"
#include "output/integer_item.h"
#include "output/vt_drawing.h"
#include "platform/console_cells.h"
#include "platform/output_pipe.h"
#include "platform/terminal.h"
#include "text/run_end.h"

namespace tolrep {

namespace {

// Smart drawing at most once a frame.
constexpr std::int64_t FrameMilliseconds = 30;

constexpr const char* HideCursor = "\x1b[?25l";

// The changed cells; after a stop and continue the terminal shows others' text, so the cursor
// is hidden again and everything is drawn anew.
void DrawModel(Console& console) {
  if (TerminalResumed()) {
    if (!console.DrawsCells) console.Pending += HideCursor;
    console.Picture.Known = false;
  }
  if (console.DrawsCells) {
    if (!DrawModelCells(console.Fd, console.Model, console.Picture, console.Mode.Colour))
      console.Broken = true;
    return;
  }
  const TerminalSize size = QueryTerminalSize(console.Fd);
  DrawChangedCells(console.Picture, console.Model, size.Rows, size.Columns, console.Pending);
}

void PlainLineEnd(Console& console) {
  console.Pending += "\r\n";
  console.PlainColumn = 1;
}

// One character of an item: into the model always, and as a byte of plain output.
void WriteCharacter(Console& console, char character) {
  const auto byte = static_cast<std::uint8_t>(character);
  ScreenPutCharacter(console.Model, byte);
  if (console.Mode.Smart) return;
  if (byte == 0x0A || byte == 0x0D) {
    PlainLineEnd(console);
  } else {
    console.Pending += character;
    ++console.PlainColumn;
  }
}

// True when no byte of text is below 20h: each is a glyph on the screen and a column of
// plain output.
bool AllGlyphs(std::string_view text) {
  unsigned char lowest = 0xFF;
  for (const char character : text) {
    const auto byte = static_cast<unsigned char>(character);
    lowest = byte < lowest ? byte : lowest;
  }
  return lowest >= 0x20;
}

void WriteCharacters(Console& console, std::string_view text) {
  if (ScreenRunFits(console.Model, text.size()) && AllGlyphs(text)) {
    // The usual item: glyphs that stay in the cursor's row, copied in one piece.
    ScreenPutRun(console.Model, text);
    if (!console.Mode.Smart) {
      console.Pending.append(text);
      console.PlainColumn += static_cast<int>(text.size());
    }
  } else {
    for (const char character : text) WriteCharacter(console, character);
  }
  if (console.Pending.size() > ConsolePendingLimit) SendPendingPiece(console);
}

// A text or integer item that does not fit in the room left starts a new line first.
void FitItem(Console& console, std::size_t length) {
  const int column = ConsoleColumn(console);
  const auto room = static_cast<std::int64_t>(81 - column);
  if (column != 1 && static_cast<std::int64_t>(length) > room) PrintLineEnd(console);
}

}  // namespace

void FlushConsole(Console& console) {
  if (console.Writer) {
    SendPendingPiece(console);
    if (!AwaitPipeWriter(*console.Writer)) console.Broken = true;
  }
  if (!console.Broken && !console.Pending.empty() &&
      !WriteToTerminal(console.Fd, console.Pending.data(), console.Pending.size()))
    console.Broken = true;
  console.Pending.clear();
}

void SendPendingPiece(Console& console) {
  if (!console.WriterLookedFor && !console.Mode.Smart) {
    console.WriterLookedFor = true;
    console.Writer = StartPipeWriter(console.Fd);
  }
  // A writer of another descriptor (the console moved since) only writes out what it holds.
  if (!console.Writer || PipeWriterFd(*console.Writer) != console.Fd) {
    if (console.Writer && !AwaitPipeWriter(*console.Writer)) console.Broken = true;
    console.Writer.reset();
    FlushConsole(console);
    return;
  }
  if (console.Broken || console.Pending.empty()) {
    console.Pending.clear();
    return;
  }
  if (!HandToPipeWriter(*console.Writer, console.Pending)) console.Broken = true;
}

void StartConsole(Console& console, ConsoleMode mode) {
  console.Mode.Smart = mode.Smart;
  console.Mode.Colour = mode.Smart && mode.Colour;
  console.Model.Attribute = StartAttribute;
  ClearScreen(console.Model);
  console.Picture.Colour = console.Mode.Colour;
  console.Picture.Known = false;
  console.PlainColumn = 1;
  if (!console.Mode.Smart) WidenOutputPipe(console.Fd);  // plain bytes of every line read
  if (console.Mode.Smart) {
    HoldTerminal(console.Fd);
    console.DrawsCells = !PrepareVtConsole(console.Fd);
    if (console.DrawsCells) {
      PlaceCellCursor(console.Fd, console.Model, console.Picture, console.Pending, false);
    } else {
      console.Pending += HideCursor;
      FlushConsole(console);
    }
  }
}

int ConsoleColumn(const Console& console) {
  return console.Mode.Smart ? console.Model.Column : console.PlainColumn;
}

void PrintText(Console& console, std::string_view text) {
  if (text.empty()) return;
  FitItem(console, text.size());
  WriteCharacters(console, text);
}

void PrintInteger(Console& console, std::int64_t value) {
  IntegerItem item;
  SetIntegerItem(item, value);
  const std::string_view text = IntegerItemText(item);
  FitItem(console, text.size());
  WriteCharacters(console, text);
}

void PrintColumnStop(Console& console, std::int64_t stop) {
  std::int64_t target = stop > ScreenColumns ? stop % ScreenColumns : stop;
  if (target < 1) target = 1;
  const auto column = static_cast<std::int64_t>(ConsoleColumn(console));
  std::int64_t blanks = target - column;
  if (column > target) {
    PrintLineEnd(console);
    blanks = target - 1;
  }
  WriteCharacters(console, std::string(static_cast<std::size_t>(blanks), ' '));
}

void PrintLineEnd(Console& console) {
  ScreenLineEnd(console.Model);
  if (console.Mode.Smart) return;
  PlainLineEnd(console);
  if (console.Pending.size() > ConsolePendingLimit) SendPendingPiece(console);
}

void PrintOverwrittenLines(Console& console, std::string_view plainBytes, unsigned lines) {
  console.RefreshCalls += lines;
  if (console.Mode.Smart) return;
  console.Pending.append(plainBytes);
  if (console.Pending.size() > ConsolePendingLimit) SendPendingPiece(console);
}

void ClearConsole(Console& console) {
  ClearScreen(console.Model);
  if (!console.Mode.Smart) return;
  if (console.DrawsCells) {
    console.Picture.Known = false;
    return;
  }
  const TerminalSize size = QueryTerminalSize(console.Fd);
  ClearTerminal(console.Picture, size.Rows, size.Columns, console.Pending);
}

void DrawConsoleIfDue(Console& console) {
  if (MonotonicMilliseconds() - console.LastDrawTicks < FrameMilliseconds) return;
  if (console.Writer) {
    // Plain output into a pipe: handed to the writer, which writes it at once, without
    // waiting here for the write.
    SendPendingPiece(console);
    console.LastDrawTicks = MonotonicMilliseconds();
    return;
  }
  DrawConsole(console);
}

void DrawConsole(Console& console) {
  if (console.Mode.Smart && !console.Broken) DrawModel(console);
  FlushConsole(console);
  console.LastDrawTicks = MonotonicMilliseconds();
}

void RestoreConsole(Console& console) {
  if (console.Mode.Smart && !console.Broken && console.DrawsCells) {
    DrawModel(console);
    PlaceCellCursor(console.Fd, console.Model, console.Picture, console.Pending, true);
  } else if (console.Mode.Smart && !console.Broken) {
    DrawModel(console);
    console.Pending += "\x1b[0m";
    PlaceTerminalCursor(console.Picture, console.Model, console.Pending);
    console.Pending += "\x1b[?25h";
  }
  FlushConsole(console);
  console.Writer.reset();
  if (console.Mode.Smart) ReleaseTerminal();
}

}  // namespace tolrep
