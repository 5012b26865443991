// What another program, another run or the machine's limits do to the files, end to end on the
// built program: each case is a clear refusal through the failure report (status 255), decided
// before anything is created or emptied, with the log byte for byte as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/failure_report.h"
#include "support/file_fixtures.h"
#include "support/forked_child.h"
#include "support/generated_log.h"
#include "support/other_user.h"
#include "support/piped_run.h"
#include "support/terminal_harness.h"

namespace tolrep {
namespace {

using testing::ReadWholeFile;
using testing::WriteWholeFile;

// Enough calls for a report of several kilobytes.
const std::string LogBytes = testing::GeneratedLog(40);
const std::string Kept = "the report of another run\r\n";
const std::string Nowhere = "(nowhere)";  // no console text and no refusal anywhere

// In the child: standard output (and standard error) into the file, as the shell's > or >>.
void Redirect(int fd, const std::string& path, int flags) {
  const int opened = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | flags, 0644);
  if (opened < 0 || ::dup2(opened, fd) != fd) throw std::runtime_error("cannot redirect");
  ::close(opened);
}

// In the child: a file size limit of one kilobyte, as `ulimit -f 1`, with SIGXFSZ as the
// shell leaves it.
void LimitFileSize() {
  ::signal(SIGXFSZ, SIG_DFL);
  const rlimit limit{1024, 1024};
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("no limit");
}

TEST(RefusalsEndToEnd, EachAttackIsRefusedAndTheLogAndOtherReportsStayAsTheyWere) {
  const testing::LogFolder folder(LogBytes);
  const testing::TempDir& dir = folder.Dir;
  for (const char* name : {"READONLY.TXT", "HELD.TXT", "OLD.TXT", "APPENDED.TXT", "ERRED.TXT",
                           "NAMED.TXT", "LINKED.TXT"}) {
    WriteWholeFile(dir / name, Kept);
  }
  ASSERT_EQ(::link((dir / "LINKED.TXT").c_str(), (dir / "HARD.TXT").c_str()), 0);
  ASSERT_EQ(::symlink("LINKED.TXT", (dir / "SYMBOLIC.TXT").c_str()), 0);
  WriteWholeFile(dir / "WRITEONLY.USE", LogBytes);
  ASSERT_EQ(::chmod((dir / "READONLY.TXT").c_str(), 0444), 0);
  ASSERT_EQ(::chmod((dir / "WRITEONLY.USE").c_str(), 0222), 0);
  ASSERT_EQ(::chmod(dir.Path.c_str(), 0777), 0);  // nobody may create its report here
  // A second process holds the report, as another run writing it does.
  const int held = ::open((dir / "HELD.TXT").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const pid_t holder = ::fork();
  ASSERT_GE(holder, 0);
  if (holder == 0) {
    ::pause();
    ::_exit(0);
  }
  ::close(held);  // only the holder keeps it now

  const struct {
    std::string Why;
    std::vector<std::string> Arguments;
    std::string Message;
    std::function<void()> BeforeExec;
    std::string ShownIn;    // the file the console text goes to; empty: the pipe
    bool AsNobody = false;  // BeforeExec takes another user, who runs a copy of the program
  } cases[] = {
      {"the log's name in another case", {"log.use", "log.use"}, "File already open", {}, ""},
      {"mixed cases", {"LOG.USE", "Log.Use"}, "File already open", {}, ""},
      {"read-only report as root", {"LOG.USE", "READONLY.TXT"}, "Path/File access error", {}, ""},
      {"read-only report as nobody",
       {"LOG.USE", "readonly.txt"},
       "Path/File access error",
       testing::BecomeNobody,
       "",
       true},
      {"report held by another process", {"LOG.USE", "HELD.TXT"}, "Permission denied", {}, ""},
      {"standard output appended to the log",
       {"LOG.USE", "OLD.TXT"},
       "File already open",
       [&] {
         Redirect(1, dir / "LOG.USE", O_APPEND);
         Redirect(2, dir / "ERRORS", O_CREAT | O_TRUNC);
       },
       "ERRORS"},
      {"standard output appended to a log the run may not read",
       {"WRITEONLY.USE", "OUT.TXT"},
       "Path/File access error",
       [&] {
         Redirect(1, dir / "WRITEONLY.USE", O_APPEND);
         Redirect(2, dir / "ERRORS", O_CREAT | O_TRUNC);
         testing::BecomeNobody();
       },
       "ERRORS",
       true},
      // Console text and the refusal would change the report: they go to standard error.
      {"standard output onto the report",
       {"LOG.USE", "NEW.TXT"},
       "File already open",
       [&] {
         Redirect(1, dir / "NEW.TXT", O_CREAT | O_TRUNC);
         Redirect(2, dir / "ERRORS", O_CREAT | O_TRUNC);
       },
       "ERRORS"},
      {"standard output appended to the report",
       {"LOG.USE", "appended.txt"},
       "File already open",
       [&] {
         Redirect(1, dir / "APPENDED.TXT", O_APPEND);
         Redirect(2, dir / "ERRORS", O_CREAT | O_TRUNC);
       },
       "ERRORS"},
      {"standard error appended to the report",
       {"LOG.USE", "ERRED.TXT"},
       "File already open",
       [&] { Redirect(2, dir / "ERRED.TXT", O_APPEND); },
       ""},
      {"standard output the log and standard error the report: shown nowhere",
       {"LOG.USE", "ERRED.TXT"},
       "File already open",
       [&] {
         Redirect(1, dir / "LOG.USE", O_APPEND);
         Redirect(2, dir / "ERRED.TXT", O_APPEND);
       },
       Nowhere},
      {"standard output and error both the report: shown nowhere",
       {"LOG.USE", "ERRED.TXT"},
       "File already open",
       [&] {
         Redirect(1, dir / "ERRED.TXT", O_APPEND);
         Redirect(2, dir / "ERRED.TXT", O_APPEND);
       },
       Nowhere},
      {"the report named /dev/stdout",
       {"LOG.USE", "/dev/stdout"},
       "File already open",
       [&] {
         Redirect(1, dir / "NAMED.TXT", O_APPEND);
         Redirect(2, dir / "ERRORS", O_CREAT | O_TRUNC);
       },
       "ERRORS"},
      {"the report named /proc/self/fd/1",
       {"LOG.USE", "/proc/self/fd/1"},
       "File already open",
       [&] {
         Redirect(1, dir / "NAMED.TXT", O_APPEND);
         Redirect(2, dir / "ERRORS", O_CREAT | O_TRUNC);
       },
       "ERRORS"},
      {"the report named /dev/stderr", {"LOG.USE", "/dev/stderr"}, "File already open",
       [&] { Redirect(2, dir / "NAMED.TXT", O_APPEND); }, ""},
      {"the report named /proc/self/fd/2", {"LOG.USE", "/proc/self/fd/2"}, "File already open",
       [&] { Redirect(2, dir / "NAMED.TXT", O_APPEND); }, ""},
      {"the report a hard link to standard output",
       {"LOG.USE", "HARD.TXT"},
       "File already open",
       [&] {
         Redirect(1, dir / "LINKED.TXT", O_APPEND);
         Redirect(2, dir / "ERRORS", O_CREAT | O_TRUNC);
       },
       "ERRORS"},
      {"the report a symbolic link to standard error", {"LOG.USE", "symbolic.txt"},
       "File already open", [&] { Redirect(2, dir / "LINKED.TXT", O_APPEND); }, ""},
      {"the log named /dev/stdout",
       {"/dev/stdout", "OUT.TXT"},
       "File already open",
       [&] {
         Redirect(1, dir / "LOG.USE", O_APPEND);
         Redirect(2, dir / "ERRORS", O_CREAT | O_TRUNC);
       },
       "ERRORS"},
      {"a file size limit of one kilobyte",
       {"LOG.USE", "LIMITED.TXT"},
       "Disk full",
       LimitFileSize,
       ""},
  };
  const std::string otherUserUnavailable = testing::OtherUserUnavailable();
  std::string leftOut;
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Why);
    if (row.AsNobody && !otherUserUnavailable.empty()) {
      leftOut += (leftOut.empty() ? "" : ", ") + row.Why;
      continue;
    }
    const PipedRun run = row.AsNobody
                             ? RunProgramPiped(testing::ProgramForOtherUser(), row.Arguments, {},
                                               dir.Path, 30000, row.BeforeExec)
                             : RunPiped(row.Arguments, {}, dir.Path, 30000, row.BeforeExec);
    EXPECT_TRUE(run.End.Exited) << "signal " << run.End.Signal;
    EXPECT_EQ(run.End.ExitStatus, 255);
    if (row.ShownIn == Nowhere) {
      EXPECT_EQ(run.Output, "");
    } else {
      const std::string shown =
          row.ShownIn.empty() ? run.Output : ReadWholeFile(dir / row.ShownIn);
      EXPECT_EQ(testing::FailureReportAtEnd(shown), std::optional<std::string>(row.Message))
          << shown.substr(0, 200);
    }
    EXPECT_TRUE(ReadWholeFile(dir / "LOG.USE") == LogBytes) << "the log changed";
  }
  ::kill(holder, SIGKILL);
  ::waitpid(holder, nullptr, 0);
  for (const char* name :
       {"READONLY.TXT", "HELD.TXT", "OLD.TXT", "APPENDED.TXT", "ERRED.TXT", "NAMED.TXT", "LINKED.TXT"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadWholeFile(dir / name), Kept);
  }
  EXPECT_EQ(ReadWholeFile(dir / "NEW.TXT"), "");  // as the shell's > left it
  // Appended to: what was there stays in front of the console text and the refusal.
  // Made readable again first: a test run without root may not read it either.
  ASSERT_EQ(::chmod((dir / "WRITEONLY.USE").c_str(), 0644), 0);
  EXPECT_TRUE(ReadWholeFile(dir / "WRITEONLY.USE") == LogBytes)
      << "a log it could not read changed";
  EXPECT_FALSE(std::filesystem::exists(dir / "OUT.TXT"));
  EXPECT_FALSE(std::filesystem::exists(dir / "log.use"));
  EXPECT_FALSE(std::filesystem::exists(dir / "Log.Use"));
  EXPECT_FALSE(std::filesystem::exists(dir / "appended.txt"));
  // The limit cut the report at the kilobyte; nothing was killed on the way.
  EXPECT_EQ(std::filesystem::file_size(dir / "LIMITED.TXT"), 1024u);
  if (!leftOut.empty()) {
    GTEST_SKIP() << "the rows that need another user were left out (" << leftOut
                 << "): " << otherUserUnavailable;
  }
}

// What stays allowed: a pipe or a terminal named as the report (by any of its names) is
// written as any report is, and standard error may be the log, as nothing is written to it.
TEST(RefusalsEndToEnd, APipeNamedAsTheReportIsWrittenAndStandardErrorMayBeTheLog) {
  const testing::LogFolder folder(LogBytes);
  const testing::TempDir& dir = folder.Dir;
  const PipedRun clean = RunPiped({"LOG.USE", "CLEAN.TXT"}, {}, dir.Path);
  ASSERT_EQ(clean.End.ExitStatus, 0);
  const std::string report = ReadWholeFile(dir / "CLEAN.TXT");
  const std::string totals = report.substr(report.rfind("Minutes charged by"));
  const auto errorIntoOutput = [] {
    if (::dup2(1, 2) != 2) throw std::runtime_error("cannot redirect");
  };
  const struct {
    std::string Why;
    std::vector<std::string> Arguments;
    std::function<void()> BeforeExec;
    bool ReportInOutput;
  } cases[] = {
      {"/dev/stdout a pipe", {"LOG.USE", "/dev/stdout"}, {}, true},
      {"/proc/self/fd/1 a pipe", {"LOG.USE", "/proc/self/fd/1"}, {}, true},
      {"/dev/stderr a pipe", {"LOG.USE", "/dev/stderr"}, errorIntoOutput, true},
      {"standard error appended to the log",
       {"LOG.USE", "OUT.TXT"},
       [&] { Redirect(2, dir / "LOG.USE", O_APPEND); },
       false},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Why);
    const PipedRun run = RunPiped(row.Arguments, {}, dir.Path, 30000, row.BeforeExec);
    EXPECT_TRUE(run.End.Exited) << "signal " << run.End.Signal;
    EXPECT_EQ(run.End.ExitStatus, 0) << run.Output.substr(0, 300);
    const std::string written =
        row.ReportInOutput ? run.Output : ReadWholeFile(dir / "OUT.TXT");
    // The report's first and last lines reached it.
    EXPECT_NE(written.find("Telix Log Analysis"), std::string::npos);
    EXPECT_NE(written.find(totals), std::string::npos);
    EXPECT_TRUE(ReadWholeFile(dir / "LOG.USE") == LogBytes) << "the log changed";
  }
}

TEST(RefusalsEndToEnd, ATerminalNamedAsTheReportIsWritten) {
  const testing::LogFolder folder(LogBytes);
  TerminalRunOptions options;
  options.Arguments = {"LOG.USE", "/dev/stdout"};
  options.WorkingDirectory = folder.Dir.Path;
  const TerminalRun run = RunInTerminal(options);
  ASSERT_TRUE(run.End.Exited) << "signal " << run.End.Signal;
  EXPECT_EQ(run.End.ExitStatus, 0);
  // The report's last line reached the terminal, among the console's rows.
  bool totals = false;
  for (const std::string& row : run.Rows) totals = totals || row.starts_with("Minutes charged by");
  EXPECT_TRUE(totals);
  EXPECT_TRUE(run.CursorVisible);
}

TEST(RefusalsEndToEnd, AFileSizeLimitOnATerminalEndsWithTheFailureAndTheCursorShown) {
  const testing::LogFolder folder(LogBytes);
  TerminalRunOptions options;
  options.Program = "/bin/sh";
  options.Arguments = {"-c", "ulimit -f 1 && exec \"$0\" LOG.USE OUT.TXT", TOLREP_BINARY};
  options.WorkingDirectory = folder.Dir.Path;
  options.Keys = {{"Hit any key to return to system", "x", 0, ProgramState::KeyWait}};
  const TerminalRun run = RunInTerminal(options);
  ASSERT_TRUE(run.End.Exited) << "signal " << run.End.Signal;
  EXPECT_EQ(run.End.ExitStatus, 255);
  bool reported = false;
  for (const std::string& row : run.Rows) {
    reported =
        reported || testing::FailureReportInRow(row) == std::optional<std::string>("Disk full");
  }
  EXPECT_TRUE(reported);
  EXPECT_TRUE(run.CursorVisible);
}

struct MeasuredRun {
  ChildEnd End;
  std::string Output;
  double Seconds = 0;
  long PeakKilobytes = 0;
};

// A sanitizer build keeps freed memory aside (256 MB by default) to catch its later use; so
// little of it that the peak shows the program's own memory.
EnvironmentChange SmallQuarantine() {
  const char* options = std::getenv("ASAN_OPTIONS");
  return {"ASAN_OPTIONS", std::string(options != nullptr ? options : "") + ":quarantine_size_mb=1"};
}

// Runs the program from dir with standard output into a pipe, and measures its time and its
// peak resident memory.
MeasuredRun RunMeasured(const std::string& dir, const std::vector<std::string>& arguments,
                        int timeoutMilliseconds) {
  const auto start = std::chrono::steady_clock::now();
  const ChildRun run = RunForked(
      [&](int output) {
        // The program as a child of this one, so its peak memory is this one's children's.
        const pid_t program = ::fork();
        if (program == 0) {
          const int nothing = ::open("/dev/null", O_RDONLY);
          if (nothing < 0 || ::dup2(nothing, 0) < 0 || ::dup2(output, 1) < 0) ::_exit(127);
          ExecuteChild(TOLREP_BINARY, arguments, ChildEnvironment({SmallQuarantine()}), dir);
        }
        int status = 0;
        ::waitpid(program, &status, 0);
        rusage usage{};
        ::getrusage(RUSAGE_CHILDREN, &usage);
        const std::string line =
            "\n" + std::to_string(status) + " " + std::to_string(usage.ru_maxrss) + "\n";
        if (::write(output, line.data(), line.size()) < 0) return 1;
        return 0;
      },
      timeoutMilliseconds);
  MeasuredRun measured;
  measured.Seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  measured.End = run.End;
  const std::size_t last = run.Output.rfind('\n', run.Output.size() - 2);
  if (run.Output.size() < 2 || last == std::string::npos) return measured;
  measured.Output = run.Output.substr(0, last);
  int status = 0;
  if (std::sscanf(run.Output.c_str() + last + 1, "%d %ld", &status, &measured.PeakKilobytes) == 2) {
    measured.End = ChildEndOf(status);
  }
  return measured;
}

TEST(RefusalsEndToEnd, DeepWildcardsEndSoonInLittleMemory) {
  const testing::TempDir dir;
  for (const std::string pattern : {"/*/*/*/*/*/*/*/*/*/*", "/*/*/*/*/*/*/*/*/*/*.NONE",
                                    "/*/../*/../*/../*/../*/../*/../*.NONE"}) {
    SCOPED_TRACE(pattern);
    const MeasuredRun run = RunMeasured(dir.Path, {pattern, "OUT.TXT"}, 60000);
    ASSERT_TRUE(run.End.Exited) << "signal " << run.End.Signal
                                << (run.End.TimedOut ? ", timed out" : "");
    // Either a file matches (and the open refuses the pattern), or none does.
    if (run.End.ExitStatus == 255) {
      EXPECT_EQ(testing::FailureReportAtEnd(run.Output),
                std::optional<std::string>("Bad file name"));
    } else {
      EXPECT_EQ(run.End.ExitStatus, 0);
      EXPECT_NE(run.Output.find(pattern + " Not Found!"), std::string::npos) << run.Output;
    }
    // A walk that gathered every match (minutes and gigabytes) would pass both bounds.
    EXPECT_LT(run.Seconds, 30.0);
    EXPECT_LT(run.PeakKilobytes, 64 * 1024);
    std::printf("%s: %.2f s, peak %ld KiB\n", pattern.c_str(), run.Seconds, run.PeakKilobytes);
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "OUT.TXT"));
}

}  // namespace
}  // namespace tolrep
