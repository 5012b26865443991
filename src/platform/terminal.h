#pragma once
// The terminal as the console needs it: what standard input and output are, the terminal's
// size, raw byte output, the one-key wait, and the signals of a run.
#include <cstddef>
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
  bool Smart = false;   // draw the console on a terminal with VT sequences
  bool Colour = false;  // send colour and blink sequences (only when Smart)
};

struct TerminalSize {
  int Rows = 25;
  int Columns = 80;
};

// Reads the facts for file descriptors 0 and 1 and the environment.
TerminalFacts ReadTerminalFacts();
// Smart when standard output is a terminal and TERM is set and not "dumb"; colour unless
// NO_COLOR is set.
ConsoleMode DecideConsoleMode(const TerminalFacts& facts);
// The failure report waits for a key only when neither input nor output is redirected.
bool KeyWaitWanted(const TerminalFacts& facts);
// The terminal's size, or 25x80 when it cannot be told.
TerminalSize QueryTerminalSize(int fd);
// Writes all bytes, retrying after interruptions; false when the output refused them.
bool WriteToTerminal(int fd, const char* data, std::size_t size);
// Monotonic clock in milliseconds, for coalescing the drawing.
long long MonotonicMilliseconds();
// A short pause, typed-ahead keys discarded, one key read without echo in raw mode (Ctrl-C is
// just a key), discarded again; terminal settings restored. Returns early on an end signal.
void WaitForAnyKey();
// Ignores the break keys (SIGINT) and SIGPIPE for the whole run.
void IgnoreBreakKeys();
// Catches SIGTERM and SIGHUP: the first sets a flag the run polls, so it can end in order; a
// second one writes the prepared restore bytes, restores terminal settings and exits at once.
void WatchEndSignals();
// The end signal that arrived, or 0.
int EndSignalArrived();
// Ends the process by the given signal, as if it had not been caught.
[[noreturn]] void FinishBySignal(int signal);

}  // namespace tolrep
