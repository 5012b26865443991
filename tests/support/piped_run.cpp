/*
 * Starts a program in a forked child whose input is /dev/null and whose output is the descriptor
 * RunForked hands in. The child sets up its descriptors, then its directory, then runs beforeExec,
 * and last executes what was prepared before the fork.
 */
#include "support/piped_run.h"

#include <fcntl.h>
#include <unistd.h>

namespace tolrep {

PipedRun RunPiped(const std::vector<std::string>& arguments,
                  const std::vector<EnvironmentChange>& environment,
                  const std::string& workingDirectory, int timeoutMilliseconds,
                  const std::function<void()>& beforeExec) {
  return RunProgramPiped(TOLREP_BINARY, arguments, environment, workingDirectory,
                         timeoutMilliseconds, beforeExec);
}

PipedRun RunProgramPiped(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<EnvironmentChange>& environment,
                         const std::string& workingDirectory, int timeoutMilliseconds,
                         const std::function<void()>& beforeExec) {
  // Made before the fork: runs may start from several threads at once.
  ExecArrays exec;
  PrepareExec(exec, program, arguments, ChildEnvironment(environment));
  return RunForked(
      [&](int output) {
        const int nothing = open("/dev/null", O_RDONLY);
        if (nothing < 0 || dup2(nothing, STDIN_FILENO) < 0 || dup2(output, STDOUT_FILENO) < 0)
          return 127;
        // Runs after the dup2 calls, since it also closes the descriptors they copied from.
        // Descriptors opened before this point are gone when beforeExec runs.
        close_range(3, ~0u, 0);
        if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) return 127;
        try {
          if (beforeExec) beforeExec();
        } catch (...) {
          // 126 tells a failed beforeExec from the 127 of a failed redirection or directory
          // change.
          return 126;
        }
        ExecutePrepared(exec);
      },
      timeoutMilliseconds);
}

}  // namespace tolrep
