// The child harness itself: a test that hangs must come back as a timed-out end, not hang the
// suite, also when the child leaves a process behind that holds the pipe open.
#include "support/child_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include "support/forked_child.h"

namespace tolrep {
namespace {

TEST(RunForked, ChildOutputAndStatusComeBack) {
  const ChildRun run =
      RunForked([](int output) { return write(output, "said", 4) == 4 ? 7 : 1; }, 10000);
  EXPECT_TRUE(run.End.Exited);
  EXPECT_EQ(run.End.ExitStatus, 7);
  EXPECT_FALSE(run.End.TimedOut);
  EXPECT_EQ(run.Output, "said");
}

TEST(RunForked, AChildThatHangsIsKilledAtTheTimeout) {
  struct Case {
    const char* Name;
    bool LeavesHolder;  // a grandchild keeps the pipe open after the child is gone
  };
  for (const Case& c : {Case{"hangs", false}, Case{"leaves a holder", true}}) {
    SCOPED_TRACE(c.Name);
    const auto start = std::chrono::steady_clock::now();
    const ChildRun run = RunForked(
        [&](int output) {
          if (c.LeavesHolder && fork() == 0) {
            // Holds only the pipe (not the test's own output) and goes away by itself.
            close_range(0, static_cast<unsigned>(output) - 1, 0);
            close_range(static_cast<unsigned>(output) + 1, ~0u, 0);
            alarm(2);
            pause();
          }
          if (!c.LeavesHolder) pause();
          return 0;
        },
        300);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(run.End.TimedOut);
    EXPECT_LT(took, std::chrono::seconds(4));
    if (!c.LeavesHolder) {
      EXPECT_EQ(run.End.Signal, SIGKILL);
    }
  }
}

TEST(RunInChild, ABodyThatHangsEndsAsTimedOut) {
  const testing::ChildResult result = testing::RunInChild(
      [] {
        pause();
        return std::string("never");
      },
      300);
  EXPECT_TRUE(result.TimedOut);
  EXPECT_EQ(result.ExitStatus, 128 + SIGKILL);
  EXPECT_EQ(result.Said, "");
}

}  // namespace
}  // namespace tolrep
