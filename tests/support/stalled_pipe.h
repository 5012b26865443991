#pragma once
// Runs of the built program whose standard output (and error) is the write end of a pipe, made
// non-blocking before the program starts, as some process managers and language runtimes hand
// it over, with a reader that stalls until the test reads.
#include <string>
#include <vector>

#include "support/child_process.h"

namespace tolrep::testing {

// The test keeps both ends of the pipe, so that it can see the write end's flags afterwards.
struct StalledRun {
  int Pid = -1;
  int Read = -1, Write = -1;
  std::string Output;  // what ReadUntilEnd read
  ChildEnd End;        // set by ReadUntilEnd
};

// Starts the program in dir with the arguments, standard input from /dev/null; the pipe is
// nobody's to read until ReadUntilEnd. With nonBlocking false the write end is left blocking,
// as a shell hands it over. The program is TOLREP unless another is named. Throws when no pipe
// or process can be made.
void StartStalled(StalledRun& run, const std::string& dir,
                  const std::vector<std::string>& arguments,
                  const std::vector<EnvironmentChange>& environment, bool nonBlocking = true,
                  const std::string& program = TOLREP_BINARY);
// Waits, without reading, until the pipe is full: the program can then only wait for room.
// Nearly full counts when the program's first thread sleeps waiting for room, or with
// anyThread any of its threads (a program whose output is written by a thread of its own).
// False when the program ended first, or the pipe did not fill within a couple of minutes.
bool AwaitFullPipe(const StalledRun& run, bool anyThread = false);
// TOLREP's console into a pipe is written by a thread of its own (anyThread for its runs).
inline constexpr bool ConsoleWrittenByAThread = true;
// Reads everything until the program has ended and the pipe is empty.
void ReadUntilEnd(StalledRun& run);
// True while the write end the program was handed is still non-blocking.
bool StillNonBlocking(const StalledRun& run);
// Closes both ends.
void CloseEnds(StalledRun& run);

// A pause of the test itself.
void Nap(long milliseconds);

}  // namespace tolrep::testing
