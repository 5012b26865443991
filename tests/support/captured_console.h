#pragma once
// A console for unit tests whose output goes into an in-memory file instead of a terminal.
#include <string>

#include "output/console.h"

namespace tolrep::testing {

// The modes the console tests use: drawn on a terminal in colour, drawn without colour, and
// plain bytes as when standard output is redirected.
inline constexpr ConsoleMode OnTerminal{true, true};
inline constexpr ConsoleMode OnTerminalWithoutColour{true, false};
inline constexpr ConsoleMode Redirected{false, true};

// A console started in mode and cleared, writing into an in-memory file that is closed with it.
struct CapturedConsole {
  explicit CapturedConsole(ConsoleMode mode);
  ~CapturedConsole();
  CapturedConsole(const CapturedConsole&) = delete;
  CapturedConsole& operator=(const CapturedConsole&) = delete;
  Console Value;
  // Every byte the console has written so far (nothing is drawn or flushed first).
  std::string Sent() const;
  // Draws the console, writing out everything pending, and returns every byte written.
  std::string Written();
};

}  // namespace tolrep::testing
