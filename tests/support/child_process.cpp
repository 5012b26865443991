/*
 * Starts child processes and collects their output and end under a time limit. RunForked runs a
 * body in the child, reads the pipe until it closes or the deadline passes, and leaves the reaping
 * to AwaitChild, which gets its result from ChildEndOf. To start a program instead, PrepareExec
 * builds the arrays and ExecutePrepared hands them to execve; ExecuteChild does both in the child.
 */
#include "support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <stdexcept>

extern char** environ;

namespace tolrep {

std::vector<std::string> ChildEnvironment(const std::vector<EnvironmentChange>& changes) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) environment.emplace_back(*entry);
  for (const EnvironmentChange& change : changes) {
    const std::string prefix = change.Name + "=";
    // The prefix includes the equals sign, so a change to PATH leaves an entry such as PATH_EXTRA
    // alone.
    std::erase_if(environment, [&](const std::string& entry) { return entry.starts_with(prefix); });
    if (change.Value) environment.push_back(prefix + *change.Value);
  }
  return environment;
}

void PrepareExec(ExecArrays& exec, const std::string& program,
                 const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment) {
  exec.Program = program;
  exec.Arguments = arguments;
  exec.Environment = environment;
  exec.Argv.clear();
  // Pointers are taken only now that the strings are in their final place; changing those strings
  // later would leave Argv and Envp dangling.
  exec.Argv.push_back(exec.Program.data());
  for (std::string& argument : exec.Arguments) exec.Argv.push_back(argument.data());
  exec.Argv.push_back(nullptr);
  exec.Envp.clear();
  for (std::string& entry : exec.Environment) exec.Envp.push_back(entry.data());
  exec.Envp.push_back(nullptr);
}

void ExecutePrepared(const ExecArrays& exec) {
  // The test process may ignore signals that the program expects at their defaults.
  std::signal(SIGPIPE, SIG_DFL);
  std::signal(SIGINT, SIG_DFL);
  execve(exec.Program.c_str(), exec.Argv.data(), exec.Envp.data());
  _exit(127);
}

void ExecuteChild(const std::string& program, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment,
                  const std::string& workingDirectory) {
  if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(127);
  ExecArrays exec;
  PrepareExec(exec, program, arguments, environment);
  ExecutePrepared(exec);
}

ChildEnd ChildEndOf(int status) {
  ChildEnd end;
  if (WIFEXITED(status)) {
    end.Exited = true;
    end.ExitStatus = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    end.Signal = WTERMSIG(status);
  }
  return end;
}

ChildEnd AwaitChild(int pid, int timeoutMilliseconds) {
  // Time is counted in sleeps of 10 ms: a timeout of 25 checks at 0, 10, 20 and 30, then kills. A
  // timeout of 0 still collects a child that has already ended.
  for (int waited = 0;; waited += 10) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return ChildEndOf(status);
    if (done < 0 && errno != EINTR) return {};
    if (waited >= timeoutMilliseconds) {
      kill(pid, SIGKILL);
      // Blocks until the killed child is reaped, so no zombie stays behind.
      waitpid(pid, &status, 0);
      ChildEnd end = ChildEndOf(status);
      end.TimedOut = true;
      return end;
    }
    struct timespec pause {
      0, 10 * 1000000L
    };
    nanosleep(&pause, nullptr);
  }
}

ChildRun RunForked(const std::function<int(int output)>& body, int timeoutMilliseconds) {
  int output[2];
  if (pipe2(output, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t pid = fork();
  if (pid < 0) {
    close(output[0]);
    close(output[1]);
    throw std::runtime_error("fork failed");
  }
  if (pid == 0) {
    close(output[0]);
    int status = 126;
    try {
      status = body(output[1]);
    } catch (...) {
    }
    _exit(status);
  }
  // While the parent held its own copy of the write end, read would never report the end of the
  // pipe.
  close(output[1]);
  ChildRun run;
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  bool timedOut = false;
  char buffer[65536];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) {
      timedOut = true;
      break;
    }
    struct pollfd ready {
      output[0], POLLIN, 0
    };
    // Waits at most 100 ms at a time; a timeout or an interrupted poll goes back to the deadline
    // check.
    if (poll(&ready, 1, static_cast<int>(std::min<long long>(left, 100))) <= 0) continue;
    const ssize_t got = read(output[0], buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    run.Output.append(buffer, static_cast<std::size_t>(got));
  }
  close(output[0]);
  // After a timeout the child gets no further grace; otherwise the wait starts a full timeout of
  // its own, so a run may take about twice the limit.
  run.End = AwaitChild(pid, timedOut ? 0 : timeoutMilliseconds);
  run.End.TimedOut = run.End.TimedOut || timedOut;
  return run;
}

}  // namespace tolrep
