#pragma once
// Running the built program with standard output into a pipe and standard input from
// /dev/null, as when its output is redirected.
#include <string>
#include <vector>

#include "support/child_process.h"

namespace tolrep {

struct PipedRun {
  ChildEnd End;        // exit status or signal
  std::string Output;  // every byte written to standard output
};

// Runs TOLREP_BINARY with the arguments (the program name is not among them).
PipedRun RunPiped(const std::vector<std::string>& arguments,
                  const std::vector<EnvironmentChange>& environment = {},
                  const std::string& workingDirectory = {}, int timeoutMilliseconds = 30000);

}  // namespace tolrep
