// The console under stress, end to end: standard output closed or cut off early, end signals
// in the middle of a run, terminals of other sizes and terminals without VT sequences. The
// report must come out whole (or, after a signal, hold what was written) whatever happens to
// the console, and the terminal must be left as it was found.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/file_fixtures.h"
#include "support/fixed_clock.h"
#include "support/generated_log.h"
#include "support/piped_run.h"
#include "support/terminal_checks.h"
#include "support/terminal_harness.h"

namespace tolrep {
namespace {

using testing::ReadWholeFile;
using testing::TempDir;
using testing::WithoutDateLine;
using testing::WriteWholeFile;

const std::vector<EnvironmentChange> FixedClock = testing::FixedClockEnvironment();

// A log of ten read blocks whose console output (one counter line per log line) is more than a
// pipe holds, and the report of a clean redirected run over it.
struct BigLog {
  BigLog() {
    WriteWholeFile(Dir / "CALLS.USE", Log);
    const PipedRun clean = RunPiped({"CALLS.USE", "CLEAN.TXT"}, {}, Dir.Path);
    EXPECT_EQ(clean.End.ExitStatus, 0);
    EXPECT_GT(clean.Output.size(), 64u * 1024u) << "no more than a pipe holds";
    Clean = ReadWholeFile(Dir / "CLEAN.TXT");
  }
  TempDir Dir;
  const std::string Log = testing::GeneratedLog(10 * 256);
  std::string Clean;
};

enum class ClosedAtStart { Output, InputAndOutput };

// Runs the program with standard output (and perhaps input) closed, as `>&-` does. Such runs
// cannot have the clock fixed (the preloaded clock takes descriptors of its own at the start
// and would hide what happens to 0 and 1), so their reports are compared without the date line.
ChildEnd RunWithClosedDescriptors(const std::string& dir, ClosedAtStart closed) {
  const std::vector<std::string> environment = ChildEnvironment({});
  return RunForked(
             [&](int) {
               if (closed == ClosedAtStart::InputAndOutput) {
                 close(STDIN_FILENO);
               } else {
                 const int nothing = open("/dev/null", O_RDONLY);
                 if (nothing < 0 || dup2(nothing, STDIN_FILENO) < 0) return 127;
                 if (nothing != STDIN_FILENO) close(nothing);
               }
               close(STDOUT_FILENO);
               ExecuteChild(TOLREP_BINARY, {"CALLS.USE", "REPORT.TXT"}, environment, dir);
             },
             30000)
      .End;
}

TEST(ConsoleUnderStress, ClosedStandardOutputLosesNothingOfTheReport) {
  const BigLog log;
  const ChildEnd end = RunWithClosedDescriptors(log.Dir.Path, ClosedAtStart::Output);
  ASSERT_TRUE(end.Exited) << "signal " << end.Signal;
  EXPECT_EQ(end.ExitStatus, 0);
  EXPECT_TRUE(WithoutDateLine(ReadWholeFile(log.Dir / "REPORT.TXT")) == WithoutDateLine(log.Clean));
  EXPECT_TRUE(ReadWholeFile(log.Dir / "CALLS.USE") == log.Log) << "the log changed";
}

// With descriptors 0 and 1 both closed the log and the report are opened as 0 and 1: console
// output must not end up in the report.
TEST(ConsoleUnderStress, ClosedStandardInputAndOutputKeepConsoleTextOutOfTheReport) {
  const BigLog log;
  const ChildEnd end = RunWithClosedDescriptors(log.Dir.Path, ClosedAtStart::InputAndOutput);
  ASSERT_TRUE(end.Exited) << "signal " << end.Signal;
  EXPECT_EQ(end.ExitStatus, 0);
  const std::string report = ReadWholeFile(log.Dir / "REPORT.TXT");
  EXPECT_EQ(report.find("Analyzing Line Number:"), std::string::npos);
  EXPECT_EQ(report.size(), log.Clean.size());
  EXPECT_TRUE(WithoutDateLine(report) == WithoutDateLine(log.Clean));
  EXPECT_TRUE(ReadWholeFile(log.Dir / "CALLS.USE") == log.Log) << "the log changed";
}

// `tolrep CALLS.USE REPORT.TXT | head -1`: the reader goes away after the first line.
TEST(ConsoleUnderStress, APipeWhoseReaderLeavesEarlyLosesNothingOfTheReport) {
  const BigLog log;
  int output[2];
  ASSERT_EQ(pipe2(output, O_CLOEXEC), 0);
  const std::vector<std::string> environment = ChildEnvironment({});
  const pid_t pid = fork();
  if (pid == 0) {
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing < 0 || dup2(nothing, STDIN_FILENO) < 0 || dup2(output[1], STDOUT_FILENO) < 0)
      _exit(127);
    ExecuteChild(TOLREP_BINARY, {"CALLS.USE", "REPORT.TXT"}, environment, log.Dir.Path);
  }
  close(output[1]);
  std::string firstLine;
  char byte = 0;
  while (read(output[0], &byte, 1) == 1 && byte != '\n') firstLine += byte;
  close(output[0]);
  const ChildEnd end = AwaitChild(pid, 30000);
  EXPECT_EQ(firstLine, "\r");  // the banner starts with an empty line
  ASSERT_TRUE(end.Exited) << "signal " << end.Signal;
  EXPECT_EQ(end.ExitStatus, 0);
  EXPECT_TRUE(WithoutDateLine(ReadWholeFile(log.Dir / "REPORT.TXT")) == WithoutDateLine(log.Clean));
}

#ifdef TOLREP_FAULTS_LIBRARY
// An end signal (SIGTERM, SIGHUP and the others that end a process) while the scan is under way.
// The fifth read of the log is held back (for up to 30 seconds, until a signal comes), so the run
// is certainly still going when the signal is sent: the program ends by that signal, with the
// report holding the whole lines written so far and the terminal restored.
TEST(ConsoleUnderStress, EndSignalsMidRunRestoreTheTerminalAndKeepTheReportWritten) {
  const BigLog log;
  const std::string head = testing::FirstReportLines(log.Clean, testing::ReportHeadLines);
  for (const int signal :
       {SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU}) {
    SCOPED_TRACE(strsignal(signal));
    TerminalRunOptions options;
    options.Arguments = {"CALLS.USE", "REPORT.TXT"};
    options.WorkingDirectory = log.Dir.Path;
    options.Environment = {
        {"LD_PRELOAD", testing::CopyUnderTmp(TOLREP_FAULTS_LIBRARY)},
        {"ASAN_OPTIONS", "verify_asan_link_order=0"},
        {"TOLREP_FAULT", "read:CALLS.USE:5:stall"},
    };
    options.Signals = {{"Analyzing Line Number:", signal}};
    options.TimeoutMilliseconds = 20000;
    const TerminalRun run = RunInTerminal(options);
    ASSERT_FALSE(run.End.TimedOut);
    EXPECT_EQ(run.SignalsSent, 1u);
    testing::ExpectEndedBySignalWithTerminalBack(run, signal);
    const std::size_t reset = run.Raw.rfind("\x1b[0m");
    ASSERT_NE(reset, std::string::npos);
    EXPECT_EQ(run.Raw.find("\x1b[0;", reset), std::string::npos) << "a colour after the reset";
    EXPECT_EQ(run.Rows[7].substr(0, 22), "Analyzing Line Number:");
    EXPECT_EQ(run.Raw.find(" Compiled In "), std::string::npos);

    // The report so far: the head and whole rows, a prefix of the clean report, no totals.
    const std::string report = ReadWholeFile(log.Dir / "REPORT.TXT");
    EXPECT_GE(report.size(), head.size());
    EXPECT_LT(report.size(), log.Clean.size());
    EXPECT_TRUE(report.ends_with("\r\n"));
    EXPECT_TRUE(WithoutDateLine(log.Clean).starts_with(WithoutDateLine(report)))
        << "not what the clean run wrote";
    EXPECT_EQ(report.find("Actual overall LD usage"), std::string::npos);
    EXPECT_TRUE(ReadWholeFile(log.Dir / "CALLS.USE") == log.Log) << "the log changed";
  }
}
#endif

// The sample log's final screen at 80x25, and the same run on terminals of other sizes: every
// row as at 80x25, cut to the terminal's width, nothing drawn below, and the prompt's line
// right below the program's last one.
TEST(ConsoleUnderStress, TerminalsOfOtherSizesShowTheSameRowsUngarbled) {
  TempDir dir;
  WriteWholeFile(dir / "TELIX.USE",
                 ReadWholeFile(std::string(TOLREP_SOURCE_DIR) + "/examples/TELIX.USE"));
  TerminalRunOptions options;
  options.Arguments = {"TELIX.USE", "TELIX.TXT"};
  options.WorkingDirectory = dir.Path;
  options.Environment = FixedClock;
  const TerminalRun standard = RunInTerminal(options);
  ASSERT_EQ(standard.End.ExitStatus, 0);
  // The run seconds below hold only under the fixed clock.
  ASSERT_NE(ReadWholeFile(dir / "TELIX.TXT").find("Generated 08-01-1993"), std::string::npos)
      << "the clock was not fixed";
  ASSERT_EQ(standard.Rows.size(), 25u);
  EXPECT_EQ(standard.Rows[1], "TOLREP For Telix");
  EXPECT_EQ(standard.Rows[5], "Reading TELIX.USE");
  EXPECT_EQ(standard.Rows[7], "Analyzing Line Number: 218");
  EXPECT_EQ(standard.Rows[8], "1 Or More Possible Errors In Log File!");
  EXPECT_EQ(standard.Rows[9], "TELIX.TXT Compiled In 0 Seconds!");
  for (std::size_t row = 10; row < 25; ++row) EXPECT_EQ(standard.Rows[row], "") << row;
  EXPECT_EQ(standard.CursorRow, 11);
  EXPECT_EQ(standard.CursorColumn, 1);

  struct Size {
    int Rows, Columns;
  };
  for (const Size size : {Size{24, 80}, Size{25, 60}, Size{24, 40}, Size{50, 132}}) {
    SCOPED_TRACE(std::to_string(size.Rows) + "x" + std::to_string(size.Columns));
    options.Rows = size.Rows;
    options.Columns = size.Columns;
    const TerminalRun run = RunInTerminal(options);
    ASSERT_FALSE(run.End.TimedOut);
    EXPECT_EQ(run.End.ExitStatus, 0);
    ASSERT_EQ(run.Rows.size(), static_cast<std::size_t>(size.Rows));
    for (std::size_t row = 0; row < run.Rows.size(); ++row) {
      const std::string expected =
          row < standard.Rows.size()
              ? standard.Rows[row].substr(0, static_cast<std::size_t>(size.Columns))
              : "";
      EXPECT_EQ(run.Rows[row], expected) << "row " << row + 1;
    }
    EXPECT_TRUE(run.CursorVisible);
    EXPECT_EQ(run.CursorRow, 11);
    EXPECT_EQ(run.CursorColumn, 1);
    EXPECT_TRUE(run.Raw.ends_with("\x1b[?25h"));
  }
}

TEST(ConsoleUnderStress, AWholeRunOnADumbTerminalIsThePlainRedirectedOutput) {
  TempDir dir;
  WriteWholeFile(dir / "TELIX.USE",
                 ReadWholeFile(std::string(TOLREP_SOURCE_DIR) + "/examples/TELIX.USE"));
  const PipedRun piped = RunPiped({"TELIX.USE", "PIPED.TXT"}, FixedClock, dir.Path);
  ASSERT_EQ(piped.End.ExitStatus, 0);
  for (const std::optional<std::string>& term :
       {std::optional<std::string>("dumb"), std::optional<std::string>()}) {
    SCOPED_TRACE("TERM=" + term.value_or("(unset)"));
    TerminalRunOptions options;
    options.Arguments = {"TELIX.USE", "PIPED.TXT"};
    options.WorkingDirectory = dir.Path;
    options.Environment = FixedClock;
    options.Environment.push_back({"TERM", term});
    const TerminalRun run = RunInTerminal(options);
    ASSERT_FALSE(run.End.TimedOut);
    EXPECT_EQ(run.End.ExitStatus, 0);
    EXPECT_EQ(run.Raw.find('\x1b'), std::string::npos);
    EXPECT_TRUE(run.Raw == AsTerminalDelivers(piped.Output));
  }
}

}  // namespace
}  // namespace tolrep
