// Job control and the terminal, end to end on a pseudo-terminal: Ctrl-Z and fg under a shell
// with job control, a failing run started in the background, keys typed during a run, and an
// end signal while one very long run of NUL bytes is read.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <vector>

#include "support/file_fixtures.h"
#include "support/fixed_clock.h"
#include "support/generated_log.h"
#include "support/terminal_checks.h"
#include "support/terminal_harness.h"

namespace tolrep {
namespace {

using testing::ReadWholeFile;
using testing::TempDir;
using testing::WriteWholeFile;

// A log whose fifth read is held back (up to 30 seconds, until a signal comes), so the run is
// certainly under way when a key or signal arrives.
struct StalledLog {
  StalledLog() { WriteWholeFile(Dir / "CALLS.USE", testing::GeneratedLog(10 * 256)); }
  TempDir Dir;
};

std::vector<EnvironmentChange> StalledRunEnvironment() {
#ifdef TOLREP_FAULTS_LIBRARY
  std::vector<EnvironmentChange> environment =
      testing::FixedClockEnvironment(testing::CopyUnderTmp(TOLREP_FAULTS_LIBRARY));
#else
  std::vector<EnvironmentChange> environment = testing::FixedClockEnvironment();
#endif
  environment.push_back({"TOLREP_FAULT", "read:CALLS.USE:5:stall"});
  return environment;
}

// The same run, not stalled and never stopped: the screen the others must end with. Its report
// is REPORT.TXT, as theirs.
TerminalRun CleanRun(const StalledLog& log) {
  TerminalRunOptions options;
  options.Arguments = {"CALLS.USE", "REPORT.TXT"};
  options.WorkingDirectory = log.Dir.Path;
  options.Environment = testing::FixedClockEnvironment();
  return RunInTerminal(options);
}

// bash with job control running the program as its foreground job, the preloads given to the
// program only. A stopped job is reported on the terminal with the terminal's echo setting,
// then continued in the foreground; the script ends with the job's status.
TerminalRunOptions UnderJobControl(const StalledLog& log, const std::string& report) {
  TerminalRunOptions options;
  options.Program = "/bin/bash";
  options.Arguments = {
      "-c",
      "set -m\n"
      "LD_PRELOAD=$TOLREP_PRELOAD \"$@\"\n"
      "status=$?\n"
      "if [ $status -ge 128 ]; then\n"
      "  case \"$(stty)\" in *-echo*) echo='echo off' ;; *) echo='echo on' ;; esac\n"
      "  echo \"[1]+  Stopped   tolrep ($echo)\"\n"
      "  fg >/dev/null\n"
      "  status=$?\n"
      "fi\n"
      "exit $status\n",
      "bash",
      TOLREP_BINARY,
      "CALLS.USE",
      report};
  options.WorkingDirectory = log.Dir.Path;
  for (EnvironmentChange change : StalledRunEnvironment()) {
    if (change.Name == "LD_PRELOAD") change.Name = "TOLREP_PRELOAD";
    options.Environment.push_back(change);
  }
  options.TimeoutMilliseconds = 20000;
  return options;
}

#ifdef TOLREP_FAULTS_LIBRARY
// Ctrl-Z in the middle of the scan: the terminal is put back before the job stops (cursor
// shown, colours reset, echo on), the shell's text lands on the console rows, and fg redraws
// the whole screen, so the run ends with the screen and report of a run never stopped.
TEST(JobControl, CtrlZAndFgEndWithTheScreenOfARunNeverStopped) {
  const StalledLog log;
  const TerminalRun clean = CleanRun(log);
  ASSERT_EQ(clean.End.ExitStatus, 0);
  const std::string cleanReport = ReadWholeFile(log.Dir / "REPORT.TXT");

  TerminalRunOptions options = UnderJobControl(log, "REPORT.TXT");
  options.Keys = {{"Analyzing Line Number:", "\x1a"}};
  const TerminalRun run = RunInTerminal(options);
  ASSERT_FALSE(run.End.TimedOut);
  EXPECT_EQ(run.KeysSent, 1u);
  ASSERT_TRUE(run.End.Exited);
  EXPECT_EQ(run.End.ExitStatus, 0);

  const std::size_t stopped = run.Raw.find("[1]+  Stopped   tolrep (echo on)");
  ASSERT_NE(stopped, std::string::npos) << "no stop, or echo still off while stopped";
  const std::string beforeStop = run.Raw.substr(0, stopped);
  EXPECT_GT(LastSent(beforeStop, "\x1b[?25h"), LastSent(beforeStop, "\x1b[?25l"))
      << "the cursor was hidden while stopped";
  EXPECT_GT(LastSent(beforeStop, "\x1b[0m"), LastSent(beforeStop, "\x1b[0;")) << "colours left set";
  const std::string afterStop = run.Raw.substr(stopped);
  EXPECT_NE(afterStop.find("\x1b[2J"), std::string::npos) << "not drawn again after fg";

  EXPECT_EQ(run.Rows, clean.Rows);
  EXPECT_EQ(run.CursorRow, clean.CursorRow);
  EXPECT_EQ(run.CursorColumn, clean.CursorColumn);
  EXPECT_TRUE(run.CursorVisible);
  EXPECT_TRUE(run.EchoAtEnd);
  EXPECT_TRUE(run.CanonicalAtEnd);
  EXPECT_TRUE(ReadWholeFile(log.Dir / "REPORT.TXT") == cleanReport);
}

// Keys typed while the console is drawn are not echoed into its rows; they stay unread, and
// the terminal's echo is back at the end.
TEST(JobControl, TextTypedDuringTheRunNeverShows) {
  const StalledLog log;
  const TerminalRun clean = CleanRun(log);
  ASSERT_EQ(clean.End.ExitStatus, 0);

  TerminalRunOptions options;
  options.Arguments = {"CALLS.USE", "REPORT.TXT"};
  options.WorkingDirectory = log.Dir.Path;
  options.Environment = StalledRunEnvironment();
  options.Keys = {{"Analyzing Line Number:", "hello world", 300}};
  // A continue (with no stop before it) ends the held-back read, once the keys are typed.
  options.Signals = {{"Analyzing Line Number:", SIGCONT, 1500}};
  options.TimeoutMilliseconds = 20000;
  const TerminalRun run = RunInTerminal(options);
  ASSERT_FALSE(run.End.TimedOut);
  EXPECT_EQ(run.KeysSent, 1u);
  EXPECT_EQ(run.SignalsSent, 1u);
  ASSERT_TRUE(run.End.Exited);
  EXPECT_EQ(run.End.ExitStatus, 0);
  EXPECT_EQ(run.Raw.find("llo"), std::string::npos);
  EXPECT_EQ(run.Rows, clean.Rows);
  EXPECT_TRUE(run.EchoAtEnd);
  EXPECT_TRUE(run.CanonicalAtEnd);
}
#endif

// A failing run started in the background: the key wait needs the terminal, so the job is
// stopped there (SIGTTOU), with the cursor shown first; after fg the screen is drawn again and
// the wait takes its key.
TEST(JobControl, AFailingRunInTheBackgroundStopsAtTheKeyWaitWithTheCursorShown) {
  const TempDir dir;
  WriteWholeFile(dir / "TELIX.USE", "");
  TerminalRunOptions options;
  options.Program = "/bin/bash";
  options.Arguments = {"-c",
                       "set -m\n"
                       "\"$@\" &\n"
                       "job=$!\n"
                       "for i in $(seq 200); do\n"
                       "  read -r _ _ state _ </proc/$job/stat\n"
                       "  [ \"$state\" = T ] && break\n"
                       "  sleep 0.05\n"
                       "done\n"
                       "echo \"[1]+  Stopped (state $state)\"\n"
                       "sleep 0.5\n"  // so that the text is on the screen a while before fg
                       "fg >/dev/null\n",
                       "bash",
                       TOLREP_BINARY,
                       "TELIX.USE",
                       "no-such-directory/OUT.TXT"};
  options.WorkingDirectory = dir.Path;
  options.Keys = {{"Stopped (state T)", "x", 1000}};
  options.TimeoutMilliseconds = 20000;
  const TerminalRun run = RunInTerminal(options);
  ASSERT_FALSE(run.End.TimedOut);
  EXPECT_EQ(run.KeysSent, 1u);
  ASSERT_TRUE(run.End.Exited);
  EXPECT_EQ(run.End.ExitStatus, 255);

  const std::size_t stopped = run.Raw.find("[1]+  Stopped (state T)");
  ASSERT_NE(stopped, std::string::npos) << "the job was not stopped at the key wait";
  const std::string beforeStop = run.Raw.substr(0, stopped);
  ASSERT_NE(beforeStop.find("system"), std::string::npos) << "stopped before the key wait";
  EXPECT_GT(LastSent(beforeStop, "\x1b[?25h"), LastSent(beforeStop, "\x1b[?25l"))
      << "the cursor was hidden while stopped";
  bool waitShown = false;
  for (const std::string& row : run.Rows) waitShown = waitShown || row.find("Hit any key") == 0;
  EXPECT_TRUE(waitShown) << "the key wait was not drawn again after fg";
  EXPECT_TRUE(run.CursorVisible);
  EXPECT_TRUE(run.EchoAtEnd);
  EXPECT_TRUE(run.CanonicalAtEnd);
  EXPECT_TRUE(run.SignalKeysAtEnd);
}

// SIGTERM while one run of NUL bytes of 200 GB is read (a sparse file): the reader looks at the
// end signal once per block, so the run ends in order by that signal, long before the read
// could end; the timeout is only a guard against a hang.
TEST(JobControl, AnEndSignalDuringALongNulReadEndsTheRunInOrder) {
  const TempDir dir;
  const std::string path = dir / "NUL.USE";
  std::string lines;
  for (int i = 0; i < 300; ++i) lines += "93-07-02  19:22:01  Upload         : Zmodem\r\n";
  WriteWholeFile(path, lines);
  ASSERT_EQ(truncate(path.c_str(), 200LL * 1024 * 1024 * 1024), 0) << "no sparse file here";
  TerminalRunOptions options;
  options.Arguments = {"NUL.USE", "REPORT.TXT"};
  options.WorkingDirectory = dir.Path;
  options.Signals = {{"Analyzing Line Number:", SIGTERM, 300}};
  options.TimeoutMilliseconds = 10000;
  const TerminalRun run = RunInTerminal(options);
  ASSERT_FALSE(run.End.TimedOut) << "the end signal was not looked at during the read";
  EXPECT_EQ(run.SignalsSent, 1u);
  testing::ExpectEndedBySignalWithTerminalBack(run, SIGTERM);
  EXPECT_EQ(run.Raw.find(" Compiled In "), std::string::npos);
  // The report's head was written before the read and is kept.
  const std::string report = ReadWholeFile(dir / "REPORT.TXT");
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'),
            static_cast<std::ptrdiff_t>(testing::ReportHeadLines));
  EXPECT_TRUE(report.ends_with("\r\n"));
  EXPECT_NE(report.find("Long Distance Detail Report"), std::string::npos);
}

// A log whose first line is one long run of NULs: the banner and the reading notice are on the
// screen while it is read, not only once the first line is counted.
TEST(JobControl, TheReadingNoticeShowsBeforeALongFirstRead) {
  const TempDir dir;
  const std::string path = dir / "NUL.USE";
  WriteWholeFile(path, "");
  ASSERT_EQ(truncate(path.c_str(), 200LL * 1024 * 1024 * 1024), 0) << "no sparse file here";
  TerminalRunOptions options;
  options.Arguments = {"NUL.USE", "REPORT.TXT"};
  options.WorkingDirectory = dir.Path;
  options.Signals = {{"Analyzing Line Number:", SIGTERM, 300}};
  options.TimeoutMilliseconds = 10000;
  const TerminalRun run = RunInTerminal(options);
  ASSERT_FALSE(run.End.TimedOut) << "nothing was drawn before the first read ended";
  EXPECT_EQ(run.SignalsSent, 1u);
  EXPECT_EQ(run.End.Signal, SIGTERM);
  EXPECT_TRUE(run.CursorVisible);
  EXPECT_TRUE(run.EchoAtEnd);
  EXPECT_TRUE(run.CanonicalAtEnd);
  EXPECT_EQ(run.Raw.find(" Compiled In "), std::string::npos);
  EXPECT_EQ(run.Rows[1], "TOLREP For Telix");
  EXPECT_EQ(run.Rows[5], "Reading NUL.USE");
  EXPECT_EQ(run.Rows[7], "Analyzing Line Number:");
  // The report's head was written before the first read and is kept.
  const std::string report = ReadWholeFile(dir / "REPORT.TXT");
  EXPECT_EQ(std::count(report.begin(), report.end(), '\n'),
            static_cast<std::ptrdiff_t>(testing::ReportHeadLines));
  EXPECT_NE(report.find("Long Distance Detail Report"), std::string::npos);
}

}  // namespace
}  // namespace tolrep
