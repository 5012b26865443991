#pragma once
// The two ways a run ends before its closing line. Both are thrown and caught by the run,
// which closes the files, restores the console and sets the exit status.
#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

namespace tolrep {

// A failure: reported with its message and location, exit status 255.
struct RunFailure {
  std::string Message;
  std::uint16_t Segment = 0;  // identifies the source file that failed
  std::uint16_t Offset = 0;   // the line in it
};

// An orderly early end (usage shown, log not found): exit status 0.
struct EarlyEnd {};

// The run was asked to end by SIGTERM or SIGHUP: files are closed and the console restored,
// then the process ends by that signal.
struct SignalEnd {
  int Signal = 0;
};

// Ends the run through the failure report with a fixed message text, e.g. "Disk full".
[[noreturn]] void FailRun(std::string_view message,
                          std::source_location where = std::source_location::current());

}  // namespace tolrep
