// The run's own ends on the built binary: the usage text for an empty tail, and the break
// keys ignored from start to end.
#include <gtest/gtest.h>

#include <csignal>
#include <string>

#include "support/file_fixtures.h"
#include "support/piped_run.h"
#include "support/terminal_harness.h"
#include "support/usage_text.h"

namespace tolrep {
namespace {

using testing::ReadWholeFile;
using testing::TempDir;
using testing::WriteWholeFile;

const std::string BannerAndUsage =
    "\r\n"
    "TOLREP For Telix\r\n"
    "Long distance detail report from a usage log.\r\n"
    "Version 1.0. The log is only read; the report is the one file written.\r\n"
    "\r\n" +
    testing::UsageText();

TEST(RunEnds, EmptyOrBlankTailShowsTheUsageExactlyAndEndsWithZero) {
  const std::vector<std::vector<std::string>> tails = {{}, {"   "}, {" ", "", "  "}};
  for (const auto& tail : tails) {
    SCOPED_TRACE(std::to_string(tail.size()) + " arguments");
    const PipedRun run = RunPiped(tail);
    ASSERT_TRUE(run.End.Exited);
    EXPECT_EQ(run.End.ExitStatus, 0);
    EXPECT_EQ(run.Output, BannerAndUsage);
  }
}

TEST(RunEnds, BreakSignalDoesNotInterruptTheWaitForAKey) {
  // The run is too short to catch in the middle, but the key wait after a failure lasts until
  // a key comes: SIGINT sent then must neither end the program nor count as the key.
  TempDir dir;
  WriteWholeFile(dir / "TELIX.USE", "");
  TerminalRunOptions options;
  options.Arguments = {"TELIX.USE", "NO-SUCH-DIR/REPORT.TXT"};
  options.WorkingDirectory = dir.Path;
  options.Signals = {{"Hit any key", SIGINT, 0, ProgramState::KeyWait}};
  options.Keys = {{"Hit any key", "x", 1500, ProgramState::KeyWait}};
  const TerminalRun run = RunInTerminal(options);
  ASSERT_FALSE(run.End.TimedOut);
  EXPECT_EQ(run.SignalsSent, 1u);
  EXPECT_EQ(run.KeysSent, 1u);
  EXPECT_TRUE(run.End.Exited) << "ended by signal " << run.End.Signal;
  EXPECT_EQ(run.End.ExitStatus, 255);
  EXPECT_TRUE(run.CursorVisible);
  EXPECT_TRUE(run.CanonicalAtEnd);
  EXPECT_TRUE(run.EchoAtEnd);
}

}  // namespace
}  // namespace tolrep
