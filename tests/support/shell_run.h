#pragma once
// Shell command lines run in a test's folder, with the two programs at hand as $TOLREP and
// $CALLS.
#include <string>

namespace tolrep::testing {

struct ShellRun {
  int Status = -1;     // the exit status, or 128 + the signal that ended the shell
  std::string Output;  // standard output
  std::string Errors;  // standard error
};

// text as one word of a shell command line.
std::string ShellQuoted(const std::string& text);

// Runs command with /bin/sh in dir (its standard error goes to a file there for a moment).
ShellRun RunShell(const std::string& dir, const std::string& command);

}  // namespace tolrep::testing
