#pragma once
// Running a piece of a test in a forked child, for the conditions that must not touch the
// test process itself: another user, a lowered descriptor limit, a private mount.
#include <functional>
#include <string>

namespace tolrep::testing {

struct ChildResult {
  int ExitStatus = -1;    // the child's exit status, or 128 + signal
  bool TimedOut = false;  // killed after the timeout
  std::string Said;       // what the body returned, or "exception: <what>" (status 1)
};

// Runs body in a forked child and hands back what it returned. The child ends with _exit, so
// nothing of the test framework runs twice; one that runs longer than the timeout is killed.
ChildResult RunInChild(const std::function<std::string()>& body, int timeoutMilliseconds = 30000);

// How body ended: "returned", "early end" or "failure: <message>".
std::string DescribeEnd(const std::function<void()>& body);

// Takes the child to user and group 65534 (nobody) with no supplementary groups, so
// permission bits bind. Throws when it cannot.
void BecomeNobody();
// Lowers the descriptor limit so that exactly spare further descriptors can be opened.
void LeaveFreeDescriptors(int spare);
// A private mount namespace with an empty read-only tmpfs on directory. False when the
// system does not allow it (no CAP_SYS_ADMIN).
bool MountReadOnlyTmpfs(const std::string& directory);

}  // namespace tolrep::testing
