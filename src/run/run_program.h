#pragma once
// The whole run, from the command line to the exit status.
#include <string>
#include <vector>

#include "run/run_values.h"

namespace tolrep {

// The command tail from already split arguments (those after the program's name): joined with
// single blanks, leading blanks removed, in the case they were typed.
void FormCommandTail(const std::vector<std::string>& arguments, RunValues& run);

// One whole run of the program on its arguments (ProgramArguments); returns the exit status
// (0 orderly, 255 after a failure).
int RunProgram(const std::vector<std::string>& arguments);

}  // namespace tolrep
