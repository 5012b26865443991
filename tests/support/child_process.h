#pragma once
// Starting the program under test as a child process: its environment, its exec and its end.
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

// In a freshly forked child: changes to the directory (when not empty) and executes the
// program with the arguments and environment; exits with status 127 when that fails.
[[noreturn]] void ExecuteChild(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::vector<std::string>& environment,
                               const std::string& workingDirectory);

struct ChildEnd {
  bool Exited = false;
  int ExitStatus = -1;  // when Exited
  int Signal = 0;       // the signal that ended it, when not Exited
  bool TimedOut = false;
};
// Waits for the child; it is killed when it runs longer than the timeout.
ChildEnd AwaitChild(int pid, int timeoutMilliseconds);
// The status word from waitpid in the form above.
ChildEnd ChildEndOf(int status);

}  // namespace tolrep
