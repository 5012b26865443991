/*
 * Runs one shell line with the two program paths set as shell variables, and gathers its status,
 * its piped output and the errors it left in a file.
 */
#include "support/shell_run.h"

#include <filesystem>

#include "support/file_fixtures.h"
#include "support/piped_run.h"

namespace tolrep::testing {

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    // Single quotes cannot hold a quote, so it's becomes 'it'\''s'.
    if (c == '\'') {
      quoted += "'\\''";
    } else {
      quoted.push_back(c);
    }
  }
  return quoted + "'";
}

ShellRun RunShell(const std::string& dir, const std::string& command) {
  const std::string errors = dir + "/stderr.txt";
  const std::string line = "CALLS=" + ShellQuoted(TOLREP_CALLS_BINARY) +
                           " TOLREP=" + ShellQuoted(TOLREP_BINARY) + "; " + command + " 2>" +
                           ShellQuoted(errors);
  const PipedRun run = RunProgramPiped("/bin/sh", {"-c", line}, {}, dir, 120000);
  ShellRun result;
  // A shell ended by signal 9 gives 137.
  result.Status = run.End.Exited ? run.End.ExitStatus : 128 + run.End.Signal;
  result.Output = run.Output;
  result.Errors = ReadWholeFile(errors);
  std::filesystem::remove(errors);
  return result;
}

}  // namespace tolrep::testing
