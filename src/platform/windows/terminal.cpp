#include "platform/terminal.h"

#include <windows.h>

#include <cstdlib>

#include "platform/terminal_facts.h"
#include "platform/windows/handles.h"

namespace tolrep {

TerminalFacts ReadTerminalFacts() {
  TerminalFacts facts;
  DWORD mode = 0;
  // A console answers GetConsoleMode; NUL, a file or a pipe does not.
  facts.OutputIsTerminal = GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
  facts.InputIsTerminal = GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode) != 0;
  if (const char* term = std::getenv("TERM")) {
    facts.TermSet = true;
    facts.Term = term;
  }
  const char* noColour = std::getenv("NO_COLOR");
  facts.NoColour = noColour != nullptr && noColour[0] != '\0';
  return facts;
}

// A Windows console needs no TERM; TERM=dumb still asks for plain output.
ConsoleMode DecideConsoleMode(const TerminalFacts& facts) {
  ConsoleMode mode;
  mode.Smart = facts.OutputIsTerminal && !(facts.TermSet && facts.Term == "dumb");
  mode.Colour = mode.Smart && !facts.NoColour;
  return mode;
}

bool KeyWaitWanted(const TerminalFacts& facts) {
  return facts.InputIsTerminal && facts.OutputIsTerminal;
}

TerminalSize QueryTerminalSize(int fd) {
  TerminalSize size;
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(HandleOf(fd), &info)) {
    const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    if (rows > 0 && columns > 0) {
      size.Rows = rows;
      size.Columns = columns;
    }
  }
  return size;
}

bool WriteToTerminal(int fd, const char* data, std::size_t size) {
  const HANDLE handle = HandleOf(fd);
  while (size > 0) {
    const DWORD asked = size > 65536 ? 65536 : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(handle, data, asked, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

long long MonotonicMilliseconds() {
  return static_cast<long long>(GetTickCount64());
}

}  // namespace tolrep
