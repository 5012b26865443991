#pragma once
// The whole run, from the command line to the exit status.
#include <string>

#include "run/run_values.h"

namespace tolrep {

// The command tail from already split arguments: joined with single blanks, leading blanks
// removed, in the case they were typed.
void FormCommandTail(int argc, const char* const* argv, RunValues& run);

// One whole run of the program; returns the exit status (0 orderly, 255 after a failure).
int RunProgram(int argc, const char* const* argv);

}  // namespace tolrep
