// Standard output handed over non-blocking, as some process managers and language runtimes do,
// to a pipe whose reader stalls: every console byte and the closing line or the failure line
// still arrive once the reader reads again, the descriptor keeps the flags it was handed, and
// an end signal during the wait ends the run in order.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <csignal>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/failure_report.h"
#include "support/file_fixtures.h"
#include "support/fixed_clock.h"
#include "support/piped_run.h"

namespace tolrep {
namespace {

using testing::ReadWholeFile;
using testing::TempDir;
using testing::WriteWholeFile;

constexpr int WaitLimitMilliseconds = 120000;  // only for a run that hangs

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

void Nap(long milliseconds) {
  struct timespec pause {
    milliseconds / 1000, (milliseconds % 1000) * 1000000L
  };
  nanosleep(&pause, nullptr);
}

// A run whose standard output is the write end of a pipe made non-blocking before the program
// starts. The test keeps both ends, so that it can see the write end's flags afterwards.
struct StalledRun {
  int Pid = -1;
  int Read = -1, Write = -1;
  std::string Output;
  ChildEnd End;
};

void StartStalled(StalledRun& run, const std::string& dir, const std::string& log,
                  const std::string& report) {
  int ends[2];
  ASSERT_EQ(pipe2(ends, O_CLOEXEC), 0);
  run.Read = ends[0];
  run.Write = ends[1];
  ASSERT_EQ(fcntl(run.Write, F_SETFL, fcntl(run.Write, F_GETFL) | O_NONBLOCK), 0);
  ASSERT_EQ(fcntl(run.Read, F_SETFL, fcntl(run.Read, F_GETFL) | O_NONBLOCK), 0);
  ExecArrays exec;
  PrepareExec(exec, TOLREP_BINARY, {log, report},
              ChildEnvironment(testing::FixedClockEnvironment()));
  run.Pid = fork();
  ASSERT_GE(run.Pid, 0);
  if (run.Pid == 0) {
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing < 0 || dup2(nothing, 0) != 0 || dup2(run.Write, 1) != 1 || dup2(run.Write, 2) != 2 ||
        chdir(dir.c_str()) != 0)
      _exit(127);
    ExecutePrepared(exec);
  }
}

// Waits, without reading, until the pipe is full (to within the page the system keeps it in):
// the program can then only wait for room. The program widens the pipe as it starts, so its
// size is asked again each time.
bool AwaitFullPipe(const StalledRun& run) {
  constexpr int Page = 4096;
  for (int waited = 0; waited < WaitLimitMilliseconds; waited += 10) {
    int queued = 0;
    const int size = fcntl(run.Read, F_GETPIPE_SZ);
    if (ioctl(run.Read, FIONREAD, &queued) == 0 && queued > 0 && queued + Page >= size) {
      return true;
    }
    int status = 0;
    if (waitpid(run.Pid, &status, WNOHANG) == run.Pid) return false;  // ended meanwhile
    Nap(10);
  }
  return false;
}

// Reads everything until the program has ended and the pipe is empty.
void ReadUntilEnd(StalledRun& run) {
  char buffer[65536];
  bool ended = false;
  for (int waited = 0; waited < WaitLimitMilliseconds;) {
    const ssize_t got = read(run.Read, buffer, sizeof buffer);
    if (got > 0) {
      run.Output.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (ended) break;  // nothing left after the end
    int status = 0;
    if (waitpid(run.Pid, &status, WNOHANG) == run.Pid) {
      run.End = ChildEndOf(status);
      ended = true;
      continue;
    }
    struct pollfd ready {
      run.Read, POLLIN, 0
    };
    poll(&ready, 1, 10);
    waited += 10;
  }
  if (!ended) run.End = AwaitChild(run.Pid, 0);
}

bool StillNonBlocking(const StalledRun& run) {
  return (fcntl(run.Write, F_GETFL) & O_NONBLOCK) != 0;
}

void CloseEnds(StalledRun& run) {
  close(run.Read);
  close(run.Write);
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
    StartStalled(runs[i], stalledDirs[i].Path, cases[i].Log, "REPORT.TXT");
  }
  for (StalledRun& run : runs) EXPECT_TRUE(AwaitFullPipe(run)) << "the pipe never filled";
  Nap(6000);
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(cases[i].Log);
    StalledRun& run = runs[i];
    ReadUntilEnd(run);
    EXPECT_TRUE(run.End.Exited) << "signal " << run.End.Signal;
    EXPECT_EQ(run.End.ExitStatus, cases[i].Status);
    EXPECT_EQ(run.Output.size(), expected[i].Output.size());
    EXPECT_TRUE(WithoutSeconds(run.Output) == WithoutSeconds(expected[i].Output))
        << "the console text differs; it ends: "
        << run.Output.substr(run.Output.size() - std::min<std::size_t>(run.Output.size(), 120));
    EXPECT_TRUE(ReadWholeFile(stalledDirs[i] / "REPORT.TXT") == expected[i].Report);
    EXPECT_TRUE(StillNonBlocking(run)) << "the flags handed over were changed";
    CloseEnds(run);
  }
}

// An end signal while the program waits for room ends the run by that signal, the report closed
// with the rows written so far, without the reader ever reading.
TEST(SlowReader, AnEndSignalDuringTheWaitEndsTheRunInOrder) {
  TempDir dir;
  WriteWholeFile(dir / "CLEAN.USE", SlowReaderLog(false));
  const PipedRun reference =
      RunPiped({"CLEAN.USE", "REPORT.TXT"}, testing::FixedClockEnvironment(), dir.Path);
  ASSERT_EQ(reference.End.ExitStatus, 0);
  const std::string whole = ReadWholeFile(dir / "REPORT.TXT");
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    StalledRun run;
    StartStalled(run, dir.Path, "CLEAN.USE", "SIGNALLED.TXT");
    ASSERT_TRUE(AwaitFullPipe(run));
    kill(run.Pid, signal);
    run.End = AwaitChild(run.Pid, WaitLimitMilliseconds);
    EXPECT_FALSE(run.End.TimedOut) << "the run went on waiting";
    EXPECT_FALSE(run.End.Exited);
    EXPECT_EQ(run.End.Signal, signal);
    const std::string report = ReadWholeFile(dir / "SIGNALLED.TXT");
    EXPECT_FALSE(report.empty());
    EXPECT_TRUE(whole.starts_with(report)) << "the report is not what was written so far";
    EXPECT_TRUE(StillNonBlocking(run));
    CloseEnds(run);
  }
}

}  // namespace
}  // namespace tolrep
