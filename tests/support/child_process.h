#pragma once
// Running a child process for a test: the one fork, collect and wait with a timeout that
// piped_run.h (the built program redirected) and forked_child.h (a piece of a test in a child)
// build on, and the environment, exec and end of the program under test.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tolrep {

// One change to the inherited environment: set Name to Value, or remove it when Value is empty.
struct EnvironmentChange {
  std::string Name;
  std::optional<std::string> Value;
};

// The test process's environment with the changes applied in order, as NAME=VALUE strings.
std::vector<std::string> ChildEnvironment(const std::vector<EnvironmentChange>& changes);

// The program, its arguments and its environment as execve takes them, made before a fork: a
// child forked while another thread of the test holds the allocator's lock must not allocate
// (the sanitizers' allocator stays locked in it, and the child hangs).
struct ExecArrays {
  ExecArrays() = default;
  ExecArrays(const ExecArrays&) = delete;  // Argv and Envp point into this one's strings
  ExecArrays& operator=(const ExecArrays&) = delete;
  std::string Program;
  std::vector<std::string> Arguments, Environment;
  std::vector<char*> Argv, Envp;  // pointing into the strings above
};
void PrepareExec(ExecArrays& exec, const std::string& program,
                 const std::vector<std::string>& arguments,
                 const std::vector<std::string>& environment);
// In a freshly forked child: executes what PrepareExec made, allocating nothing; exits with
// status 127 when that fails.
[[noreturn]] void ExecutePrepared(const ExecArrays& exec);

// In a freshly forked child of a test with no other threads: changes to the directory (when
// not empty) and executes the program with the arguments and environment; exits with status
// 127 when that fails.
[[noreturn]] void ExecuteChild(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment,
                               const std::string& workingDirectory);

struct ChildEnd {
  bool Exited = false;
  int ExitStatus = -1;    // when Exited
  int Signal = 0;         // the signal that ended it, when not Exited
  bool TimedOut = false;  // killed, or given up on, after the timeout
};
// Waits for the child; it is killed when it runs longer than the timeout.
ChildEnd AwaitChild(int pid, int timeoutMilliseconds);
// The status word from waitpid in the form above.
ChildEnd ChildEndOf(int status);

struct ChildRun {
  ChildEnd End;
  std::string Output;  // every byte the child wrote to the pipe
};
// Forks a child that runs body, handing it the write end of a pipe (close-on-exec), and ends
// with _exit of what body returns (126 when it throws). The parent collects the pipe's bytes
// until every writer has closed it, then waits for the child; a child still running, or a
// pipe still open, after timeoutMilliseconds is killed and the end marked TimedOut. Throws when
// no pipe or process can be made.
ChildRun RunForked(const std::function<int(int output)>& body, int timeoutMilliseconds);

}  // namespace tolrep
