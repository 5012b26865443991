/*
 * Points a console at an in-memory file so a test can read its output back; Written draws first,
 * then reads through Sent.
 */
#include "support/captured_console.h"

#include <unistd.h>

#include "support/memory_file.h"

namespace tolrep::testing {

CapturedConsole::CapturedConsole(ConsoleMode mode) {
  Value.Fd = MemoryFile();
  StartConsole(Value, mode);
  ClearConsole(Value);
}

CapturedConsole::~CapturedConsole() {
  close(Value.Fd);
}

std::string CapturedConsole::Sent() const {
  return ReadBackFile(Value.Fd);
}

std::string CapturedConsole::Written() {
  DrawConsole(Value);
  return Sent();
}

}  // namespace tolrep::testing
