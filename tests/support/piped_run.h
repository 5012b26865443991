#pragma once
// Running the built program with standard output into a pipe and standard input from
// /dev/null, as when its output is redirected.
#include <functional>
#include <string>
#include <vector>

#include "support/child_process.h"

namespace tolrep {

// The program's end and every byte it wrote to standard output.
using PipedRun = ChildRun;

// Runs TOLREP_BINARY with the arguments (the program name is not among them); it inherits no
// descriptor above 2. beforeExec, when given, runs in the child in the working directory just
// before the program starts (another user, limits, a private mount); when it throws, the child
// ends with status 126. A run longer than the timeout is killed and marked TimedOut.
PipedRun RunPiped(const std::vector<std::string>& arguments,
                  const std::vector<EnvironmentChange>& environment = {},
                  const std::string& workingDirectory = {}, int timeoutMilliseconds = 30000,
                  const std::function<void()>& beforeExec = {});

// The same for another program (a tracer, a tool the tests ask about the machine).
PipedRun RunProgramPiped(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<EnvironmentChange>& environment = {},
                         const std::string& workingDirectory = {}, int timeoutMilliseconds = 30000,
                         const std::function<void()>& beforeExec = {});

}  // namespace tolrep
