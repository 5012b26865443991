#include "support/piped_run.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

namespace tolrep {

PipedRun RunPiped(const std::vector<std::string>& arguments,
                  const std::vector<EnvironmentChange>& environment,
                  const std::string& workingDirectory, int timeoutMilliseconds,
                  const std::function<void()>& beforeExec) {
  PipedRun run;
  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) return run;
  const std::vector<std::string> childEnvironment = ChildEnvironment(environment);
  const pid_t pid = fork();
  if (pid < 0) {
    close(output[0]);
    close(output[1]);
    return run;
  }
  if (pid == 0) {
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing < 0 || dup2(nothing, STDIN_FILENO) < 0 || dup2(output[1], STDOUT_FILENO) < 0)
      _exit(127);
    close_range(3, ~0u, 0);
    if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(127);
    try {
      if (beforeExec) beforeExec();
    } catch (...) {
      _exit(126);
    }
    ExecuteChild(TOLREP_BINARY, arguments, childEnvironment, {});
  }
  close(output[1]);
  char buffer[65536];
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  bool timedOut = false;
  for (;;) {
    if (std::chrono::steady_clock::now() >= deadline) {
      timedOut = true;
      break;
    }
    struct pollfd ready {
      output[0], POLLIN, 0
    };
    if (poll(&ready, 1, 20) <= 0) continue;
    const ssize_t got = read(output[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    run.Output.append(buffer, static_cast<std::size_t>(got));
  }
  close(output[0]);
  run.End = AwaitChild(pid, timedOut ? 0 : timeoutMilliseconds);
  run.End.TimedOut = run.End.TimedOut || timedOut;
  return run;
}

}  // namespace tolrep
