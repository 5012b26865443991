// A POSIX terminal processes VT sequences, so the console is never drawn cell by cell here.
#include "platform/console_cells.h"

namespace tolrep {

bool PrepareVtConsole(int) {
  return true;
}

bool WriteConsoleCells(int, const ConsoleCell*, int, int) {
  return false;
}

void PlaceConsoleCursor(int, int, int, bool) {}

}  // namespace tolrep
