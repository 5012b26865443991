#include "run/failure_report.h"

#include <cstdio>

#include "platform/terminal.h"

namespace tolrep {

std::string FailureText(const RunFailure& failure) {
  char location[10];
  std::snprintf(location, sizeof location, "%04X:%04X", static_cast<unsigned>(failure.Segment),
                static_cast<unsigned>(failure.Offset));
  // The module name is padded to 8 characters.
  return failure.Message + " in module TOLREP   at address " + location;
}

void ShowFailure(Console& console, const RunFailure& failure) {
  PrintLineEnd(console);
  PrintText(console, FailureText(failure));
  PrintLineEnd(console);
  DrawConsole(console);
}

void AwaitKeyAfterFailure(Console& console) {
  PrintLineEnd(console);
  PrintText(console, "Hit any key to return to system");
  DrawConsole(console);
  // A stop and continue during the wait: the screen is drawn again and the wait starts anew.
  while (!WaitForAnyKey()) DrawConsole(console);
  PrintLineEnd(console);
  DrawConsole(console);
}

}  // namespace tolrep
