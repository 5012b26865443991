#pragma once
// The run's ways out before its closing line. Any folder may end the run with one of them (a
// text rule's overflow, a file the platform cannot open, a signal noticed by the reader); only
// the run (run/run_program.cpp) catches them, closes the files, restores the console and sets
// the exit status. It lives in text/, which every folder may use, and uses nothing of ours.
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

// The run was asked to end by an end signal (SIGTERM, SIGHUP and the others the manual
// lists): files are closed and the console restored, then the process ends by that signal.
struct SignalEnd {
  int Signal = 0;
};

// Ends the run through the failure report with a fixed message text, e.g. "Disk full".
[[noreturn]] void FailRun(std::string_view message,
                          std::source_location where = std::source_location::current());

}  // namespace tolrep
