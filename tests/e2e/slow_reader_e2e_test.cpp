// Standard output handed over non-blocking, as some process managers and language runtimes do,
// to a pipe whose reader stalls: every console byte and the closing line or the failure line
// still arrive once the reader reads again, the descriptor keeps the flags it was handed, and
// an end signal during the wait ends the run in order.
#include <gtest/gtest.h>
#include <signal.h>

#include <csignal>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/failure_report.h"
#include "support/generated_log.h"
#include "support/file_fixtures.h"
#include "support/fixed_clock.h"
#include "support/piped_run.h"
#include "support/stalled_pipe.h"
#include "support/terminal_checks.h"
#include "support/terminal_harness.h"

namespace tolrep {
namespace {

using testing::ReadWholeFile;
using testing::StalledRun;
using testing::TempDir;
using testing::WriteWholeFile;


const std::string Connect = "93-07-15  21:30:00  Connected with : ACME BBS\r\n";
const std::string Dial = "93-07-15  21:30:00  ++ At phone #  : 1-800-555-1212\r\n";
const std::string LongCall = "93-07-15  22:29:00  Elapsed time   : 00:59:00\r\n";

// Lines that are no call: each one a line of the counter, several megabytes of console text.
std::string FillerLines() {
  std::string lines;
  for (int i = 0; i < 300000; ++i) lines += "x\r\n";
  return lines;
}

// A few calls after the filler; with overflow enough of them to pass the 16-bit sum of charged
// minutes, so the run ends through the failure report after all that console text.
std::string SlowReaderLog(bool overflow) {
  std::string log = FillerLines();
  const int calls = overflow ? 600 : 20;
  for (int i = 0; i < calls; ++i) log += Connect + Dial + LongCall;
  return log;
}

// The console text of a run, its closing line's seconds taken out: they tell how long the run
// waited for its reader.
std::string WithoutSeconds(const std::string& output) {
  return std::regex_replace(output, std::regex(" Compiled In [0-9]+ Seconds!"),
                            " Compiled In N Seconds!");
}

TEST(SlowReader, EveryConsoleByteAndTheLastLineReachAReaderThatStalled) {
  TempDir dir;
  const struct {
    std::string Log;
    bool Overflow;
    int Status;
  } cases[] = {{"CLEAN.USE", false, 0}, {"OVERFLOW.USE", true, 255}};
  struct Expected {
    std::string Output, Report;
  };
  std::vector<Expected> expected;
  for (const auto& row : cases) {
    WriteWholeFile(dir / row.Log, SlowReaderLog(row.Overflow));
    const PipedRun reference =
        RunPiped({row.Log, "REPORT.TXT"}, testing::FixedClockEnvironment(), dir.Path);
    ASSERT_TRUE(reference.End.Exited);
    ASSERT_EQ(reference.End.ExitStatus, row.Status);
    ASSERT_GT(reference.Output.size(), 2u << 20) << "the console text fits in a pipe";
    expected.push_back({reference.Output, ReadWholeFile(dir / "REPORT.TXT")});
  }
  ASSERT_TRUE(expected[0].Output.ends_with(" Seconds!\r\n"));
  ASSERT_EQ(testing::FailureReportAtEnd(expected[1].Output), std::optional<std::string>("Overflow"));

  // Both runs wait on full pipes at once; the reader then stalls on for several seconds, far
  // longer than any wait the program might give up after, before it reads everything.
  std::vector<StalledRun> runs(std::size(cases));
  TempDir stalledDirs[std::size(cases)];
  for (std::size_t i = 0; i < runs.size(); ++i) {
    WriteWholeFile(stalledDirs[i] / cases[i].Log, SlowReaderLog(cases[i].Overflow));
    testing::StartStalled(runs[i], stalledDirs[i].Path, {cases[i].Log, "REPORT.TXT"},
                          testing::FixedClockEnvironment());
  }
  for (StalledRun& run : runs) EXPECT_TRUE(testing::AwaitFullPipe(run, testing::ConsoleWrittenByAThread)) << "the pipe never filled";
  testing::Nap(6000);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(cases[i].Log);
    StalledRun& run = runs[i];
    testing::ReadUntilEnd(run);
    EXPECT_TRUE(run.End.Exited) << "signal " << run.End.Signal;
    EXPECT_EQ(run.End.ExitStatus, cases[i].Status);
    EXPECT_EQ(run.Output.size(), expected[i].Output.size());
    EXPECT_TRUE(WithoutSeconds(run.Output) == WithoutSeconds(expected[i].Output))
        << "the console text differs; it ends: "
        << run.Output.substr(run.Output.size() - std::min<std::size_t>(run.Output.size(), 120));
    EXPECT_TRUE(ReadWholeFile(stalledDirs[i] / "REPORT.TXT") == expected[i].Report);
    EXPECT_TRUE(testing::StillNonBlocking(run)) << "the flags handed over were changed";
    testing::CloseEnds(run);
  }
}

// An end signal while the program waits for room ends the run by that signal, the report closed
// with the rows written so far, without the reader ever reading; so it does where the pipe was
// handed over blocking and the write itself waits.
TEST(SlowReader, AnEndSignalDuringTheWaitEndsTheRunInOrder) {
  TempDir dir;
  WriteWholeFile(dir / "CLEAN.USE", SlowReaderLog(false));
  const PipedRun reference =
      RunPiped({"CLEAN.USE", "REPORT.TXT"}, testing::FixedClockEnvironment(), dir.Path);
  ASSERT_EQ(reference.End.ExitStatus, 0);
  const std::string whole = ReadWholeFile(dir / "REPORT.TXT");
  const struct {
    int Signal;
    bool NonBlocking;
  } cases[] = {{SIGTERM, true}, {SIGHUP, true}, {SIGTERM, false}, {SIGHUP, false}};
  for (const auto& row : cases) {
    const int signal = row.Signal;
    SCOPED_TRACE(std::to_string(signal) + (row.NonBlocking ? ", non-blocking" : ", blocking"));
    StalledRun run;
    testing::StartStalled(run, dir.Path, {"CLEAN.USE", "SIGNALLED.TXT"},
                          testing::FixedClockEnvironment(), row.NonBlocking);
    ASSERT_TRUE(testing::AwaitFullPipe(run, testing::ConsoleWrittenByAThread));
    kill(run.Pid, signal);
    run.End = AwaitChild(run.Pid, 30000);
    EXPECT_FALSE(run.End.TimedOut) << "the run went on waiting";
    EXPECT_FALSE(run.End.Exited);
    EXPECT_EQ(run.End.Signal, signal);
    const std::string report = ReadWholeFile(dir / "SIGNALLED.TXT");
    EXPECT_FALSE(report.empty());
    EXPECT_TRUE(whole.starts_with(report)) << "the report is not what was written so far";
    EXPECT_EQ(testing::StillNonBlocking(run), row.NonBlocking);
    testing::CloseEnds(run);
  }
}


// The same on a terminal handed over non-blocking: output that Ctrl-S holds back for longer
// than any wait the program might give up after is all drawn once Ctrl-Q lets it go; an end
// signal while it is held ends the run with the terminal back; the key wait after a failure
// waits for its key.
TerminalRunOptions NonBlockingTerminal(const TempDir& dir, const std::vector<std::string>& arguments) {
  TerminalRunOptions options;
  options.Program = TOLREP_NONBLOCKING_EXEC;
  options.Arguments = {TOLREP_BINARY};
  options.Arguments.insert(options.Arguments.end(), arguments.begin(), arguments.end());
  options.WorkingDirectory = dir.Path;
  options.TimeoutMilliseconds = 60000;
  return options;
}

TEST(SlowReader, OnATerminalHeldByCtrlSEveryRowArrivesAfterCtrlQ) {
  TempDir dir;
  WriteWholeFile(dir / "TELIX.USE", testing::GeneratedLog(200));
  TerminalRunOptions options = NonBlockingTerminal(dir, {"TELIX.USE", "OUT.TXT"});
  options.Keys = {{"", "\x13", 0}, {"", "\x11", 6000}};
  const TerminalRun run = RunInTerminal(options);
  ASSERT_FALSE(run.End.TimedOut);
  EXPECT_TRUE(run.End.Exited);
  EXPECT_EQ(run.End.ExitStatus, 0);
  ASSERT_GE(run.Rows.size(), 10u);
  EXPECT_EQ(run.Rows[7], "Analyzing Line Number: 800");
  EXPECT_TRUE(run.Rows[9].starts_with("OUT.TXT Compiled In ")) << run.Rows[9];
  EXPECT_TRUE(run.CursorVisible);
  EXPECT_TRUE(run.EchoAtEnd);
}

TEST(SlowReader, OnATerminalHeldByCtrlSAnEndSignalEndsTheRunWithTheTerminalBack) {
  TempDir dir;
  WriteWholeFile(dir / "TELIX.USE", testing::GeneratedLog(200));
  TerminalRunOptions options = NonBlockingTerminal(dir, {"TELIX.USE", "OUT.TXT"});
  options.Keys = {{"", "\x13", 0}};
  options.Signals = {{"", SIGTERM, 500}};
  const TerminalRun run = RunInTerminal(options);
  ASSERT_FALSE(run.End.TimedOut);
  testing::ExpectEndedBySignalWithTerminalBack(run, SIGTERM);
}

TEST(SlowReader, OnATerminalTheKeyWaitAfterAFailureWaitsForItsKey) {
  TempDir dir;
  WriteWholeFile(dir / "TELIX.USE", testing::GeneratedLog(20));
  TerminalRunOptions options = NonBlockingTerminal(dir, {"TELIX.USE", "NODIR/OUT.TXT"});
  options.Keys = {{"Hit any key to return to system", "x", 1500}};
  const TerminalRun run = RunInTerminal(options);
  ASSERT_FALSE(run.End.TimedOut);
  EXPECT_TRUE(run.End.Exited);
  EXPECT_EQ(run.End.ExitStatus, 255);
  bool reported = false;
  for (const std::string& row : run.Rows) {
    reported = reported ||
               testing::FailureReportInRow(row) == std::optional<std::string>("Path not found");
  }
  EXPECT_TRUE(reported);
  EXPECT_TRUE(run.CursorVisible);
  EXPECT_TRUE(run.CanonicalAtEnd);
  EXPECT_TRUE(run.EchoAtEnd);
}

}  // namespace
}  // namespace tolrep
