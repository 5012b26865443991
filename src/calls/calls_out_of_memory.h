#pragma once
// How tolrep-calls ends when memory runs out: at once, from the program's start, through a
// new-handler. Under a low memory limit there may be no memory even for the exception that would
// carry the failure, so nothing on this way allocates or throws.
#include <filesystem>
#include <string>

namespace tolrep {

// What the ending names and removes; the objects must outlive the run (nullptr: none yet).
struct CallsAtHand {
  const std::string* LogName = nullptr;             // named in the message
  const std::filesystem::path* Temporary = nullptr;  // the output's temporary file, if any
};

// From now on a failed allocation says "tolrep-calls: LOG: Cannot allocate memory" on standard
// error (without "LOG: " before the log is known), removes the temporary file and ends with
// status 1. The program's main calls it first, with nothing at hand.
void EndCallsWhenMemoryRunsOut(const CallsAtHand& atHand);

}  // namespace tolrep
