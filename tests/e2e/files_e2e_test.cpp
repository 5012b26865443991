// The built program's early ends and file failures, end to end: standard output redirected
// into a pipe (so no key is awaited), exit status, the exact failure report and the files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/failure_report.h"
#include "support/file_fixtures.h"
#include "support/forked_child.h"
#include "support/other_user.h"
#include "support/piped_run.h"
#include "support/terminal_harness.h"
#include "support/usage_text.h"

namespace tolrep {
namespace {

using testing::BecomeNobody;
using testing::LogFolder;
using testing::ReadWholeFile;
using testing::WriteWholeFile;

// Runs the program from dir with stdin from /dev/null and stdout into a pipe; beforeExec runs
// in the child first (another user, limits, a private mount).
PipedRun RunTolrep(const std::string& dir, const std::vector<std::string>& arguments,
                   const std::function<void()>& beforeExec = {}) {
  return RunPiped(arguments, {}, dir, 30000, beforeExec);
}

const std::string LogBytes = "no calls in here\r\n";

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The failure report must be the last thing on standard output.
void ExpectFailureReport(const PipedRun& run, const std::string& message) {
  EXPECT_EQ(run.End.ExitStatus, 255);
  const std::optional<std::string> found = testing::FailureReportAtEnd(run.Output);
  ASSERT_TRUE(found) << run.Output;
  EXPECT_EQ(*found, message);
}

TEST(FilesEndToEnd, OneArgumentShowsTheUsageAndEndsInOrder) {
  const LogFolder folder(LogBytes);
  const PipedRun run = RunTolrep(folder.Dir.Path, {"log.use"});
  EXPECT_EQ(run.End.ExitStatus, 0);
  EXPECT_TRUE(run.Output.starts_with("\r\nTOLREP For Telix\r\n")) << run.Output;
  EXPECT_TRUE(EndsWith(run.Output,
                       "\r\n\r\nFiles Not Specified Or Not Found!\r\n\r\n" + testing::UsageText()))
      << run.Output;
}

TEST(FilesEndToEnd, AMissingLogShowsNotFoundAndEndsInOrder) {
  const LogFolder folder(LogBytes);
  const PipedRun run = RunTolrep(folder.Dir.Path, {"sub\\nope.use", "out.txt"});
  EXPECT_EQ(run.End.ExitStatus, 0);
  EXPECT_TRUE(EndsWith(run.Output, "\r\n\r\nSUB\\NOPE.USE Not Found!\r\n")) << run.Output;
  EXPECT_FALSE(std::filesystem::exists(folder.Dir / "out.txt"));
}

TEST(FilesEndToEnd, ReadsTheLogTypedInLowerCaseAndWritesTheReportInTypedCase) {
  const LogFolder folder(LogBytes);
  const PipedRun run = RunTolrep(folder.Dir.Path, {"log.use", "report.exe"});
  EXPECT_EQ(run.End.ExitStatus, 0);
  EXPECT_NE(run.Output.find("\r\n\r\nReading LOG.USE\r\n\r\nAnalyzing Line Number: "),
            std::string::npos)
      << run.Output;
  EXPECT_NE(run.Output.find("REPORT.TXT Compiled In "), std::string::npos) << run.Output;
  EXPECT_FALSE(ReadWholeFile(folder.Dir / "report.txt").empty());
  EXPECT_EQ(ReadWholeFile(folder.Dir / "LOG.USE"), LogBytes);
}

// One run for each kind of failure, to see it wired through to the failure report; the OpenFiles
// tests hold every name and error that leads to each.
TEST(FilesEndToEnd, EachFileFailureEndsWithItsReportAndStatus255) {
  const LogFolder folder(LogBytes);
  ASSERT_EQ(::link((folder.Dir / "LOG.USE").c_str(), (folder.Dir / "HARD.USE").c_str()), 0);
  const struct {
    std::vector<std::string> Arguments;
    std::string Message;
  } cases[] = {
      {{"LOG.USE", "NODIR\\OUT.TXT"}, "Path not found"},
      {{"LOG.USE", "SUB"}, "Path/File access error"},
      {{"log.use", "HARD.USE"}, "File already open"},
      {{"LOG.USE", "OUT+1.TXT"}, "Bad file name"},
      {{"C:\\TELIX\\TELIX.USE", "OUT.TXT"}, "Device unavailable"},
      {{"LOG.USE", "/dev/full"}, "Disk full"},
  };
  const auto before = ReadWholeFile(folder.Dir / "LOG.USE");
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Arguments[0] + " " + row.Arguments[1]);
    ExpectFailureReport(RunTolrep(folder.Dir.Path, row.Arguments), row.Message);
    EXPECT_EQ(ReadWholeFile(folder.Dir / "LOG.USE"), LogBytes);
  }
  EXPECT_FALSE(std::filesystem::exists(folder.Dir / "OUT.TXT"));
  EXPECT_FALSE(std::filesystem::exists(folder.Dir / "NODIR"));
}

// The system calls of a run as strace records them, one a line.
std::vector<std::string> TracedCalls(const std::string& dir,
                                     const std::vector<std::string>& arguments) {
  const std::string trace = dir + "/strace.out";
  std::vector<std::string> command = {
      "-f",         "-qq", "-s", "4096",
      "-o",         trace, "-e", "trace=openat,write,fsync,fdatasync,close",
      TOLREP_BINARY};
  command.insert(command.end(), arguments.begin(), arguments.end());
  // The leak check of a sanitizer build cannot run under ptrace.
  const char* options = std::getenv("ASAN_OPTIONS");
  const EnvironmentChange noLeakCheck{
      "ASAN_OPTIONS", std::string(options != nullptr ? options : "") + ":detect_leaks=0"};
  const PipedRun run = RunProgramPiped("/usr/bin/strace", command, {noLeakCheck}, dir);
  EXPECT_EQ(run.End.ExitStatus, 0) << run.Output;
  std::vector<std::string> calls;
  std::istringstream lines(ReadWholeFile(trace));
  for (std::string line; std::getline(lines, line);) calls.push_back(line);
  return calls;
}

// Why strace cannot trace a program here (it is missing, or ptrace is forbidden, as in some
// containers), or empty when it can: strace -o /dev/null true must succeed.
std::string StraceRefusal() {
  if (!std::filesystem::exists("/usr/bin/strace")) return "no strace here";
  const PipedRun run = RunProgramPiped("/usr/bin/strace", {"-o", "/dev/null", "true"}, {}, {},
                                       30000, [] { ::dup2(STDOUT_FILENO, STDERR_FILENO); });
  if (run.End.Exited && run.End.ExitStatus == 0) return "";
  return "strace cannot trace here: " + run.Output;
}

TEST(FilesEndToEnd, TheReportReachesTheDiskBeforeTheClosingLine) {
  if (const std::string refusal = StraceRefusal(); !refusal.empty()) GTEST_SKIP() << refusal;
  const LogFolder folder(LogBytes);
  const std::vector<std::string> calls = TracedCalls(folder.Dir.Path, {"LOG.USE", "OUT.TXT"});
  // The first call from position from on that holds text, or -1.
  const auto indexOf = [&](const std::string& text, long from) {
    for (auto i = static_cast<std::size_t>(from); i < calls.size(); ++i) {
      if (calls[i].find(text) != std::string::npos) return static_cast<long>(i);
    }
    return -1L;
  };
  // The report's descriptor, from its open (after one that finds it missing).
  const long open = indexOf("\"OUT.TXT\", O_WRONLY|O_CREAT", 0);
  ASSERT_GE(open, 0) << "the report was not opened";
  const std::string& opened = calls[static_cast<std::size_t>(open)];
  const std::string fd = opened.substr(opened.rfind("= ") + 2);
  long lastReportWrite = -1;
  for (long at = open; (at = indexOf("write(" + fd + ", ", at)) >= 0; ++at) lastReportWrite = at;
  const long sync = indexOf("fdatasync(" + fd + ")", open);
  const long close = indexOf("close(" + fd + ")", open);
  const long closingLine = indexOf("OUT.TXT Compiled In ", open);
  ASSERT_GE(lastReportWrite, 0);
  ASSERT_GE(sync, 0) << "the report was not synced";
  ASSERT_GE(closingLine, 0);
  EXPECT_LT(lastReportWrite, sync);
  EXPECT_LT(sync, close);
  EXPECT_LT(close, closingLine);
  // The report was new: its directory was synced too, before the closing line.
  const long directory = indexOf("\".\", O_RDONLY|O_CLOEXEC|O_DIRECTORY", open);
  ASSERT_GE(directory, 0) << "the directory was not opened";
  const std::string& opening = calls[static_cast<std::size_t>(directory)];
  const long directorySync =
      indexOf("fsync(" + opening.substr(opening.rfind("= ") + 2) + ")", directory);
  EXPECT_GE(directorySync, 0);
  EXPECT_LT(directorySync, closingLine);
  EXPECT_NE(calls[static_cast<std::size_t>(sync)].find("= 0"), std::string::npos);
}

TEST(FilesEndToEnd, PermissionFailuresAsAnUnprivilegedUser) {
  if (const std::string why = testing::OtherUserUnavailable(); !why.empty()) GTEST_SKIP() << why;
  const LogFolder folder(LogBytes);
  WriteWholeFile(folder.Dir / "READONLY.TXT", "keep me");
  ASSERT_EQ(::chmod((folder.Dir / "READONLY.TXT").c_str(), 0444), 0);
  WriteWholeFile(folder.Dir / "SECRET.USE", LogBytes);
  ASSERT_EQ(::chmod((folder.Dir / "SECRET.USE").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((folder.Dir / "OPEN").c_str(), 0777), 0);
  ASSERT_EQ(::chmod((folder.Dir / "OPEN").c_str(), 0777), 0);
  const auto runAsNobody = [&](const std::vector<std::string>& arguments) {
    return RunProgramPiped(testing::ProgramForOtherUser(), arguments, {}, folder.Dir.Path, 30000,
                           BecomeNobody);
  };
  ExpectFailureReport(runAsNobody({"LOG.USE", "READONLY.TXT"}), "Path/File access error");
  EXPECT_EQ(ReadWholeFile(folder.Dir / "READONLY.TXT"), "keep me");
  ExpectFailureReport(runAsNobody({"SECRET.USE", "OPEN\\OUT.TXT"}), "Path/File access error");
  EXPECT_FALSE(std::filesystem::exists(folder.Dir / "OPEN/OUT.TXT"));
  // The same user may write where the bits allow it.
  const PipedRun allowed = runAsNobody({"LOG.USE", "OPEN\\OUT.TXT"});
  EXPECT_EQ(allowed.End.ExitStatus, 0) << allowed.Output;
}

TEST(FilesEndToEnd, AReadOnlyFileSystemIsPermissionDenied) {
  const LogFolder folder(LogBytes);
  const PipedRun run = RunTolrep(folder.Dir.Path, {"LOG.USE", "SUB\\OUT.TXT"}, [&] {
    if (!testing::MountReadOnlyTmpfs(folder.Dir / "SUB")) throw std::runtime_error("no mount");
  });
  if (run.End.ExitStatus == 126) GTEST_SKIP() << "mounting not allowed here";
  ExpectFailureReport(run, "Permission denied");
}

TEST(FilesEndToEnd, NoFreeFileHandleIsTooManyFiles) {
  const LogFolder folder(LogBytes);
  // Descriptors 0, 1 and 2 are open; the limit leaves just one more, taken by the log.
  const PipedRun run = RunTolrep(folder.Dir.Path, {"LOG.USE", "OUT.TXT"}, [] {
    const rlimit limit{4, 4};
    ::setrlimit(RLIMIT_NOFILE, &limit);
  });
  ExpectFailureReport(run, "Too many files");
  EXPECT_FALSE(std::filesystem::exists(folder.Dir / "OUT.TXT"));
}

TEST(FilesEndToEnd, AFullDiskKeepsWhatWasWrittenBeforeIt) {
  const LogFolder folder(LogBytes);
  ASSERT_EQ(RunTolrep(folder.Dir.Path, {"LOG.USE", "WHOLE.TXT"}).End.ExitStatus, 0);
  const std::string whole = ReadWholeFile(folder.Dir / "WHOLE.TXT");
  ASSERT_GT(whole.size(), 100u);
  // A file size limit of 100 bytes: the report's first write is cut there, the next is refused.
  const PipedRun run = RunTolrep(folder.Dir.Path, {"LOG.USE", "CUT.TXT"}, [] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100, 100};
    ::setrlimit(RLIMIT_FSIZE, &limit);
  });
  ExpectFailureReport(run, "Disk full");
  EXPECT_EQ(ReadWholeFile(folder.Dir / "CUT.TXT"), whole.substr(0, 100));
}

TEST(FilesEndToEnd, DeviceFaultsAreDeviceIoErrorAndTheReportKeepsItsHead) {
  const LogFolder folder(LogBytes);
  ASSERT_EQ(RunTolrep(folder.Dir.Path, {"LOG.USE", "WHOLE.TXT"}).End.ExitStatus, 0);
  const std::string whole = ReadWholeFile(folder.Dir / "WHOLE.TXT");
  // The report of a log without calls is its head, an empty line and the totals.
  const auto totals = whole.find("\r\n     Actual overall LD usage:");
  ASSERT_NE(totals, std::string::npos) << whole;
  // /proc/self/mem is a regular file whose offset 0 (page zero) is never mapped: EIO.
  ExpectFailureReport(RunTolrep(folder.Dir.Path, {"/proc/self/mem", "HEAD.TXT"}),
                      "Device I/O error");
  EXPECT_EQ(ReadWholeFile(folder.Dir / "HEAD.TXT"), whole.substr(0, totals));
  ExpectFailureReport(RunTolrep(folder.Dir.Path, {"LOG.USE", "/proc/self/mem"}),
                      "Device I/O error");
  EXPECT_EQ(ReadWholeFile(folder.Dir / "LOG.USE"), LogBytes);
}

TEST(FilesEndToEnd, TheReadingNoticeStandsOnRows6To8OfTheTerminal) {
  const LogFolder folder(LogBytes);
  const std::string longName = std::string(69, 'L') + ".USE";  // "Reading " and 73 characters
  WriteWholeFile(folder.Dir / longName, LogBytes);
  const struct {
    std::string Log;
    std::vector<std::string> Rows;  // from row 6 on
  } cases[] = {
      {"log.use",
       {"Reading LOG.USE", "", "Analyzing Line Number: 1", "No Apparent Errors Detected."}},
      {longName, {"Reading", longName}},  // row 8 then holds the counter only
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Log);
    TerminalRunOptions options;
    options.Arguments = {row.Log, "OUT.TXT"};
    options.WorkingDirectory = folder.Dir.Path;
    const TerminalRun run = RunInTerminal(options);
    EXPECT_TRUE(run.End.Exited);
    EXPECT_EQ(run.End.ExitStatus, 0);
    ASSERT_GE(run.Rows.size(), 9u);
    for (std::size_t i = 0; i < row.Rows.size(); ++i) {
      SCOPED_TRACE("row " + std::to_string(6 + i));
      EXPECT_EQ(run.Rows[5 + i].substr(0, row.Rows[i].size()), row.Rows[i]);
    }
  }
}

}  // namespace
}  // namespace tolrep
