#pragma once
// What standard input and output are, and how the console is shown on them: read and decided
// once at the start of the run.
#include <string>

namespace tolrep {

struct TerminalFacts {
  bool OutputIsTerminal = false;
  bool InputIsTerminal = false;
  bool TermSet = false;  // TERM present in the environment
  std::string Term;
  bool NoColour = false;  // NO_COLOR present and not empty
};

// How the console is shown, decided once from the TerminalFacts.
struct ConsoleMode {
  bool Smart = false;   // draw the console on a terminal (VT sequences, or cells)
  bool Colour = false;  // send colour and blink sequences (only when Smart)
};

// Reads the facts for standard input and output and the environment.
TerminalFacts ReadTerminalFacts();
// Whether standard output / standard input is a terminal (on Windows: a console, not NUL, a
// file or a pipe); each system's own test, read by ReadTerminalFacts.
bool StandardOutputIsTerminal();
bool StandardInputIsTerminal();
// Smart when standard output is a terminal and TERM is set and not "dumb"; colour unless
// NO_COLOR is set.
ConsoleMode DecideConsoleMode(const TerminalFacts& facts);
// The failure report waits for a key only when neither input nor output is redirected.
bool KeyWaitWanted(const TerminalFacts& facts);

}  // namespace tolrep
