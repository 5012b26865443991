#pragma once
// What the console shows before the files are opened: the banner and the usage text.
#include "output/console.h"

namespace tolrep {

// Five console lines: empty, "TOLREP For Telix", two notice lines, empty.
void ShowBanner(Console& console);
// The usage text, then ends the run in order (throws EarlyEnd).
[[noreturn]] void ShowUsage(Console& console);

}  // namespace tolrep
