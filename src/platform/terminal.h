#pragma once
// The terminal the console is drawn on: its size, raw byte output, holding it while the
// console is drawn, and the one-key wait.
#include <cstddef>

namespace tolrep {

struct TerminalSize {
  int Rows = 25;
  int Columns = 80;
};

// The terminal's size, or 25x80 when it cannot be told.
TerminalSize QueryTerminalSize(int fd);
// Writes all bytes, retrying after interruptions and waiting for room for as long as the reader
// takes, whatever the descriptor's flags; false when the output refused them (a reader gone, a
// write error). Once an end signal has arrived, output that flow control (Ctrl-S) holds back is
// let go, and output that is no terminal is not waited for any more (false). Safe in a signal
// handler.
bool WriteToTerminal(int fd, const char* data, std::size_t size);
// Lets go output that flow control (Ctrl-S) holds back on the terminal fd; nothing where
// there is no such thing. Safe in a signal handler.
void LetHeldOutputGo(int fd);
// Monotonic clock in milliseconds, for coalescing the drawing.
long long MonotonicMilliseconds();

// Takes the terminal on fd while the console is drawn on it: input echo is off whenever the
// program runs in the foreground (typed keys stay unread), and a stop (Ctrl-Z, or terminal
// access from the background) first puts the terminal back as it was found, cursor shown and
// colours reset; a continue takes it again. Does nothing when fd is not a terminal.
void HoldTerminal(int fd);
// The terminal's settings as HoldTerminal found them, on every way out; a stop or continue no
// longer touches them.
void ReleaseTerminal();
// Puts the terminal back at once, without drawing: cursor shown and colours reset when the
// console is drawn on it, settings as found. For a way out on which the console cannot draw.
void PutTerminalBack();
// True once after the program was continued from a stop while the terminal is held: others
// wrote on the terminal meanwhile, so the console is drawn whole again.
bool TerminalResumed();

// A short pause, typed-ahead keys discarded, one key read without echo in raw mode (Ctrl-C is
// just a key), discarded again; terminal settings restored. True when the wait is over: a key
// came, an end signal arrived, or input is no terminal. False when the program was stopped
// and continued during the wait: the caller draws the console again and waits anew.
bool WaitForAnyKey();

}  // namespace tolrep
