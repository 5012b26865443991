#include "platform/terminal.h"

#include <windows.h>

#include "platform/terminal_facts.h"
#include "platform/windows/handles.h"

namespace tolrep {

namespace {

// A console answers GetConsoleMode; NUL, a file or a pipe does not.
bool IsConsole(DWORD standardHandle) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(standardHandle), &mode) != 0;
}

}  // namespace

bool StandardOutputIsTerminal() {
  return IsConsole(STD_OUTPUT_HANDLE);
}

bool StandardInputIsTerminal() {
  return IsConsole(STD_INPUT_HANDLE);
}

// A Windows console needs no TERM; TERM=dumb still asks for plain output.
ConsoleMode DecideConsoleMode(const TerminalFacts& facts) {
  ConsoleMode mode;
  mode.Smart = facts.OutputIsTerminal && !(facts.TermSet && facts.Term == "dumb");
  mode.Colour = mode.Smart && !facts.NoColour;
  return mode;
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

void LetHeldOutputGo(int) {
  // A console holds no output back that a program could let go.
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
