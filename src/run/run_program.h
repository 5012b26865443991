#pragma once
// The whole run, from the command line to the exit status.
#include <string_view>

#include "run/run_values.h"

namespace tolrep {

// CommandTail from the tail as typed (ProgramCommandTail): its leading blanks removed, in the
// case it was typed.
void FormCommandTail(std::string_view typed, RunValues& run);

// One whole run of the program on its command tail (ProgramCommandTail); returns the exit
// status (0 orderly, 255 after a failure).
int RunProgram(std::string_view commandTail);

}  // namespace tolrep
