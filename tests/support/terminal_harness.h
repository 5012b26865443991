#pragma once
// Running the built program on a pseudo-terminal and reading back what a person would see:
// the bytes are fed to a terminal emulator, whose screen, colours and cursor are returned.
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/piped_run.h"
#include "support/vterm_screen.h"

namespace tolrep {

// What the program must be seen doing, besides the text being on the screen, before a key or
// a signal goes: anything, waiting for a key (asleep in its poll of the terminal, after it has
// thrown away keys typed ahead), asleep in a write to the terminal (output held back by
// Ctrl-S), or stopped. Seen in /proc, so that a loaded machine cannot make it come too early.
enum class ProgramState { Any, KeyWait, WriteHeld, Stopped };

// Keys typed a while after the text is on the screen (an empty text: after the start) and the
// program is in the state, as a person would: keys typed ahead of a wait are discarded by the
// program, so without a state to wait for the delay stands in for it.
struct KeyPress {
  std::string WhenText;
  std::string Keys;
  int DelayMilliseconds = 700;
  ProgramState When = ProgramState::Any;
};

// A signal sent to the program a while after the text is on the screen (an empty text: after
// the start) and the program is in the state.
struct SignalSend {
  std::string WhenText;
  int Signal = 0;
  int DelayMilliseconds = 0;
  ProgramState When = ProgramState::Any;
};

struct TerminalRunOptions {
  std::string Program = TOLREP_BINARY;
  std::vector<std::string> Arguments;  // after the program name
  std::string WorkingDirectory;        // empty: the test's own
  // Applied after the defaults TERM=xterm-256color and NO_COLOR, COLUMNS, LINES removed.
  std::vector<EnvironmentChange> Environment;
  int Rows = 25;
  int Columns = 80;
  std::vector<KeyPress> Keys;
  std::vector<SignalSend> Signals;
  int TimeoutMilliseconds = 30000;
};

// A cell as the terminal shows it (colours in VT order, see vterm_screen.h).
using TerminalCell = VtCell;

struct TerminalRun {
  ChildEnd End;
  std::vector<std::string> Rows;                 // each row's text, trailing blanks removed
  std::vector<std::vector<TerminalCell>> Cells;  // [row][column], both from 0
  int CursorRow = 0;                             // 1-based
  int CursorColumn = 0;                          // 1-based
  bool CursorVisible = true;
  // The terminal's line settings after the program ended (a raw key wait must not outlive it).
  bool CanonicalAtEnd = false;
  bool EchoAtEnd = false;
  bool SignalKeysAtEnd = false;
  std::string Raw;  // every byte the program sent to the terminal
  std::size_t KeysSent = 0;
  std::size_t SignalsSent = 0;
};

// Runs the program on a new pseudo-terminal of the options' size, typing the keys and sending
// the signals when their text is on the screen, until it and everything it started have closed
// the terminal; one still running after the timeout is killed and the end marked TimedOut.
// What the terminal showed at the end is read back into the result.
TerminalRun RunInTerminal(const TerminalRunOptions& options);

// The cell at (row, column), both 1-based.
const TerminalCell& CellAt(const TerminalRun& run, int row, int column);

// What a pseudo-terminal delivers of bytes with its usual output settings, where LF is sent as
// CR LF.
std::string AsTerminalDelivers(const std::string& bytes);

// Where text was last sent among the raw bytes, or -1 when never: a sequence sent after the one
// it undoes (cursor shown after hidden) stands later.
long LastSent(const std::string& raw, const std::string& text);

}  // namespace tolrep
