/*
 * Each attempt calls OpenFiles in a child process whose working directory is a temporary folder,
 * and the parent judges it from outside: how the call ended, which names it settled on, which
 * channels are open, what reached the console and what is left on disk. The child joins its
 * findings into one string, and TryOpenFiles takes that apart again into an Attempt. A test can
 * hand in a step that changes the child's user, limits, mounts or standard output without touching
 * the test program. Refusals share one check, built on the order that the log is opened first and
 * the report is not touched until it is known to be acceptable.
 */
#include "run/open_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/file_fixtures.h"
#include "support/forked_child.h"
#include "support/other_user.h"
#include "support/usage_text.h"
#include "text/run_end.h"

namespace tolrep {
namespace {

using testing::LogFolder;
using testing::ReadWholeFile;
using testing::WriteWholeFile;

// Two lines with DOS line ends, then the byte 1A, the DOS end-of-file mark. Tests also compare the
// whole log with this constant to show that a run left it alone.
const std::string LogBytes = "first line\r\nsecond\r\n\x1a";

// What one call of OpenFiles did, seen from outside.
struct Attempt {
  std::string End;  // "returned", "early end" or "failure: <message>"
  std::string OutputName, OutputPath, StartTime;
  bool LogOpen = false, ReportOpen = false;
  std::string FirstLine;  // the opened log's first line
  std::string Console;    // the console's bytes (plain mode)
};

// Empty fields are kept, since an unopened log leaves the last one empty: text with six separators
// gives seven fields, whatever stands between them. The piece behind the last separator is added
// after the loop.
std::vector<std::string> SplitFields(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\x1e', start)) != std::string::npos; start = end + 1) {
    fields.push_back(text.substr(start, end - start));
  }
  fields.push_back(text.substr(start));
  return fields;
}

// Calls OpenFiles with the tail as typed, from inside dir, in a child process that first runs
// prepare (to change user, limits or mounts). The console writes plain bytes to a memory file.
Attempt TryOpenFiles(const std::string& dir, const std::string& typed,
                     const std::function<void()>& prepare = {}) {
  // Opened before the child starts, so that the child inherits the descriptor and the parent can
  // read back what was written through it.
  const int consoleFd = testing::MemoryFile();
  const auto result = testing::RunInChild([&] {
    // The directory is changed in the child alone. It comes before prepare, so a step that gives
    // up rights or descriptors cannot get in the way of entering the folder.
    std::filesystem::current_path(dir);
    if (prepare) prepare();
    RunValues run;
    // Leading blanks are dropped and trailing ones stay, so OpenFiles has to deal with those
    // itself. For a tail of nothing but blanks the search gives npos, and substr would throw; the
    // smaller of the two values is then the size, which gives an empty tail.
    run.CommandTail = typed.substr(std::min(typed.find_first_not_of(' '), typed.size()));
    Console console;
    console.Fd = consoleFd;
    StartConsole(console, ConsoleMode{});
    LogChannel log;
    ReportChannel report;
    // A failure or early end is caught here and becomes text, so the lines below can still report
    // the names and channels as the call left them.
    const std::string end = testing::DescribeEnd([&] { OpenFiles(run, console, log, report); });
    // Text may still be pending in the console; it must reach the memory file before the child
    // ends and the parent reads it.
    DrawConsole(console);
    std::string firstLine;
    // The descriptor is tested first, so no read is tried on a log that was never opened, and the
    // first line then stays empty.
    if (log.Fd >= 0 && !LogAtEnd(log)) ReadLogLine(log, firstLine);
    const char separator = '\x1e';
    // The order of these seven fields is the order in which the parent takes them out below; a new
    // field needs a change in both places and in the count.
    return end + separator + run.OutputName.Shown + separator + run.OutputName.Path.string() +
           separator + run.StartTime + separator + (log.Fd >= 0 ? "1" : "0") + separator +
           (report.Fd >= 0 ? "1" : "0") + separator + firstLine;
  });
  Attempt attempt;
  attempt.Console = testing::ReadBackFile(consoleFd);
  ::close(consoleFd);
  const auto fields = SplitFields(result.Said);
  // A child that could not finish sends something else, such as the text of an exception, which
  // has no separators and so makes one field. The text goes into End, where it matches no expected
  // ending and shows up in the test's message.
  if (fields.size() != 7) {
    attempt.End = "child said: " + result.Said;
    return attempt;
  }
  attempt.End = fields[0];
  attempt.OutputName = fields[1];
  attempt.OutputPath = fields[2];
  attempt.StartTime = fields[3];
  attempt.LogOpen = fields[4] == "1";
  attempt.ReportOpen = fields[5] == "1";
  attempt.FirstLine = fields[6];
  return attempt;
}

// Directories are walked to the bottom and names are given relative to dir. Comparing the set
// before and after an attempt shows created or removed files, but not changed contents.
std::set<std::string> NamesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    names.insert(entry.path().lexically_relative(dir).string());
  }
  return names;
}

// The log's name is shown in upper case, so this text holds for log.use as well as for LOG.USE.
const std::string Notice = "Reading LOG.USE\r\n\r\nAnalyzing Line Number: \r\n";

// The number of names is judged before the name itself: C:\TELIX\TELIX.USE alone brings the usage
// text, while the same log followed by an output name fails with Device unavailable in a later
// test.
TEST(OpenFiles, OneWordShowsTheUsageText) {
  const LogFolder folder(LogBytes);
  for (const std::string tail : {"LOG.USE", "   log.use   ", "C:\\TELIX\\TELIX.USE"}) {
    SCOPED_TRACE(tail);
    const Attempt attempt = TryOpenFiles(folder.Dir.Path, tail);
    EXPECT_EQ(attempt.End, "early end");
    EXPECT_EQ(attempt.Console, "Files Not Specified Or Not Found!\r\n\r\n" + testing::UsageText());
    // The start time is taken even when the run ends early. Its value is the clock's, so just its
    // shape can be checked.
    EXPECT_TRUE(std::regex_match(attempt.StartTime, std::regex("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]")))
        << attempt.StartTime;
    EXPECT_FALSE(attempt.LogOpen);
  }
}

TEST(OpenFiles, AMissingLogShowsItsNameAndNotFound) {
  const LogFolder folder(LogBytes);
  WriteWholeFile(folder.Dir / ".HIDDEN.USE", LogBytes);
  // Opening a FIFO for reading normally waits for a writer. There is none here, so a run that
  // tried it that way would hang instead of answering.
  ASSERT_EQ(::mkfifo((folder.Dir / "FIFO.USE").c_str(), 0644), 0);
  const auto before = NamesIn(folder.Dir.Path);
  const struct {
    std::string Tail, Console;
  } cases[] = {
      {"NOPE.USE OUT.TXT", "NOPE.USE Not Found!\r\n"},
      {"nope.use out.txt", "NOPE.USE Not Found!\r\n"},
      {"  SUB   OUT.TXT  ", "SUB Not Found!\r\n"},
      {".hidden.use OUT.TXT", ".HIDDEN.USE Not Found!\r\n"},
      {"FIFO.USE OUT.TXT", "FIFO.USE Not Found!\r\n"},
      {"nodir\\log.use OUT.TXT", "NODIR\\LOG.USE Not Found!\r\n"},
      {"*.NONE OUT.TXT", "*.NONE Not Found!\r\n"},
      {"/dev/null OUT.TXT", "/DEV/NULL Not Found!\r\n"},
  };
  // What exists but is no ordinary visible file counts as missing too: the directory SUB, the dot
  // file, the FIFO and /dev/null get the same answer as NOPE.USE.
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Tail);
    const Attempt attempt = TryOpenFiles(folder.Dir.Path, row.Tail);
    EXPECT_EQ(attempt.End, "early end");
    EXPECT_EQ(attempt.Console, row.Console);
    EXPECT_FALSE(attempt.LogOpen);
    EXPECT_FALSE(attempt.ReportOpen);
  }
  // With no log to read, OUT.TXT must not have been created by any of the attempts.
  EXPECT_EQ(NamesIn(folder.Dir.Path), before);
}

TEST(OpenFiles, OpensTheLogAndTheReportAndShowsTheReadingNotice) {
  const LogFolder folder(LogBytes);
  WriteWholeFile(folder.Dir / "report.txt", "old report");
  const Attempt attempt = TryOpenFiles(folder.Dir.Path, "log.use report.exe");
  EXPECT_EQ(attempt.End, "returned");
  EXPECT_EQ(attempt.Console, Notice);
  // The shown name is in upper case, while the path keeps the typed case; both already have the
  // extension changed from exe to txt.
  EXPECT_EQ(attempt.OutputName, "REPORT.TXT");
  EXPECT_EQ(attempt.OutputPath, "report.txt");
  EXPECT_TRUE(attempt.LogOpen);
  EXPECT_TRUE(attempt.ReportOpen);
  EXPECT_EQ(attempt.FirstLine, "first line");
  EXPECT_EQ(ReadWholeFile(folder.Dir / "report.txt"), "");  // emptied
  EXPECT_EQ(ReadWholeFile(folder.Dir / "LOG.USE"), LogBytes);
}

// The blanks between the two names and those at the end are dropped, but the three inside the
// output name stay, in the shown name as well as in the file's.
TEST(OpenFiles, SplitsAtTheFirstBlankAndKeepsFurtherWordsInTheOutputName) {
  const LogFolder folder(LogBytes);
  const Attempt attempt = TryOpenFiles(folder.Dir.Path, "   LOG.USE    out1   xtra  ");
  EXPECT_EQ(attempt.End, "returned");
  EXPECT_EQ(attempt.OutputName, "OUT1   XTRA");
  EXPECT_EQ(attempt.OutputPath, "out1   xtra");
  EXPECT_TRUE(std::filesystem::is_regular_file(folder.Dir / "out1   xtra"));
  EXPECT_EQ(attempt.Console, Notice);
}

// Quotes also protect blanks at the edges: \" Out X \" keeps one on each side, where an unquoted
// name would lose the trailing one.
TEST(OpenFiles, TakesANameInDoubleQuotesWholeBlanksAndAll) {
  const LogFolder folder(LogBytes);
  WriteWholeFile(folder.Dir / "my log.use", LogBytes);
  const struct {
    std::string Tail, Console, OutputName, OutputPath;
  } cases[] = {
      {"\"my log.use\" OUT.TXT", "Reading MY LOG.USE\r\n\r\nAnalyzing Line Number: \r\n", "OUT.TXT",
       "OUT.TXT"},
      {"LOG.USE \"out1   x.txt\"", Notice, "OUT1   X.TXT", "out1   x.txt"},
      {"\"my log.use\"   \" Out X \"", "Reading MY LOG.USE\r\n\r\nAnalyzing Line Number: \r\n",
       " OUT X ", " Out X "},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Tail);
    const Attempt attempt = TryOpenFiles(folder.Dir.Path, row.Tail);
    EXPECT_EQ(attempt.End, "returned");
    EXPECT_EQ(attempt.Console, row.Console);
    EXPECT_EQ(attempt.OutputName, row.OutputName);
    EXPECT_EQ(attempt.OutputPath, row.OutputPath);
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.Dir / row.OutputPath));
  }
  // Unquoted, the first word is the log.
  const Attempt unquoted = TryOpenFiles(folder.Dir.Path, "my log.use OUT.TXT");
  EXPECT_EQ(unquoted.End, "early end");
  EXPECT_EQ(unquoted.Console, "MY Not Found!\r\n");
}

// The change is made when the name ends in EXE or COM in any case, but it falls on the three
// characters after the first dot, or on the first three if there is no dot. So a.exe.com becomes
// a.txt.com, a.xexe becomes a.txte, and progexe becomes txtgexe. Each new letter takes the case of
// the one it replaces, as in eXe to tXt. A dot in a directory's name counts as well, which turns
// sub.dir\log.com into sub.txt/log.com.
TEST(OpenFiles, GivesAnExeOrComOutputNameTheTxtExtension) {
  const struct {
    std::string Output, Shown, Path, End;
  } cases[] = {
      {"REPORT.EXE", "REPORT.TXT", "REPORT.TXT", "returned"},
      {"report.com", "REPORT.TXT", "report.txt", "returned"},
      {"Report.eXe", "REPORT.TXT", "Report.tXt", "returned"},
      {"progexe", "TXTGEXE", "txtgexe", "returned"},
      {"EXE", "TXT", "TXT", "returned"},
      {"a.exe.com", "A.TXT.COM", "a.txt.com", "returned"},
      {"a.xexe", "A.TXTE", "a.txte", "returned"},
      {"report.exe.txt", "REPORT.EXE.TXT", "report.exe.txt", "returned"},
      {"report.ex", "REPORT.EX", "report.ex", "returned"},
      {"prog.exe.", "PROG.EXE.", "prog.exe.", "returned"},  // a trailing dot is part of a name here
      {"prog.com..", "PROG.COM..", "prog.com..", "returned"},
      {"sub.dir\\log.com", "SUB.TXT\\LOG.COM", "sub.txt/log.com", "returned"},
      {"C:\\OUT.DIR\\LOG.COM", "C:\\OUT.TXT\\LOG.COM", "C:/OUT.TXT/LOG.COM",
       "failure: Path not found"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Output);
    // A folder of its own: an earlier row's report would be replaced in another case.
    const LogFolder folder(LogBytes);
    // The row with sub.dir ends up in this directory; without it that attempt would fail with Path
    // not found.
    ASSERT_EQ(::mkdir((folder.Dir / "sub.txt").c_str(), 0755), 0);
    const Attempt attempt = TryOpenFiles(folder.Dir.Path, "LOG.USE " + row.Output);
    EXPECT_EQ(attempt.End, row.End);
    EXPECT_EQ(attempt.OutputName, row.Shown);
    EXPECT_EQ(attempt.OutputPath, row.Path);
    if (row.End == "returned") {
      EXPECT_TRUE(std::filesystem::is_regular_file(folder.Dir / row.Path));
    }
  }
}

// The word Reading and its blank take 8 columns. A name of 72 characters fills the row to column
// 80 exactly and stays; one of 73 would need 81, so a line end comes first.
TEST(OpenFiles, ALongLogNameMovesToTheNextRow) {
  const LogFolder folder(LogBytes);
  for (const std::size_t length : {72u, 73u}) {
    SCOPED_TRACE(length);
    // The extension's four characters are part of the length being tested.
    const std::string name = std::string(length - 4, 'L') + ".USE";
    WriteWholeFile(folder.Dir / name, LogBytes);
    const Attempt attempt = TryOpenFiles(folder.Dir.Path, name + " OUT.TXT");
    EXPECT_EQ(attempt.End, "returned");
    const std::string rowBreak = length > 72 ? "\r\n" : "";
    EXPECT_EQ(attempt.Console,
              "Reading " + rowBreak + name + "\r\n\r\nAnalyzing Line Number: \r\n");
  }
}

// The log is open and stays untouched, and no report was created or emptied.
void ExpectRefusedBeforeTheReport(const Attempt& attempt, const std::string& message) {
  EXPECT_EQ(attempt.End, "failure: " + message);
  // The log is opened before the output name is refused, so it is open in each of these cases.
  EXPECT_TRUE(attempt.LogOpen);
  EXPECT_FALSE(attempt.ReportOpen);
  // The reading notice has not been printed at this point, and the failure's message travels in
  // End and not through this console.
  EXPECT_EQ(attempt.Console, "");
}

// Output names fail in their own way: a drive gives Path not found here, where a log's gives
// Device unavailable. OUT:X has no drive, as OUT is more than one letter, and is a bad name
// instead. The name of 300 letters is longer than the 255 bytes Linux file systems commonly allow
// for one.
TEST(OpenFiles, RefusesOutputNamesThatCannotBeCreated) {
  const LogFolder folder(LogBytes);
  ASSERT_EQ(::mkfifo((folder.Dir / "FIFO").c_str(), 0644), 0);
  // Taken once for the whole table: the attempts share a folder, and none of them may add to it or
  // remove from it.
  const auto before = NamesIn(folder.Dir.Path);
  const struct {
    std::string Output, Message;
  } cases[] = {
      {"NODIR\\OUT.TXT", "Path not found"},
      {"nodir/out.txt", "Path not found"},
      {"LOG.USE\\OUT.TXT", "Path not found"},  // a file where a directory should be
      {"C:OUT.TXT", "Path not found"},
      {"c:\\out.txt", "Path not found"},
      {"NODIR\\", "Path not found"},  // a directory's name, in a directory that is missing
      {"nodir/", "Path not found"},
      {"SUB\\NODIR\\", "Path not found"},
      {"SUB", "Path/File access error"},
      {"SUB\\", "Path/File access error"},
      {"sub/", "Path/File access error"},
      {"FIFO", "Device unavailable"},  // nobody reads it: the run must not hang
      {"OUT\"X", "Bad file name"},
      {"OUT+X", "Bad file name"},
      {"OUT,X", "Bad file name"},
      {"OUT:X", "Bad file name"},
      {"OUT;X", "Bad file name"},
      {"OUT<X", "Bad file name"},
      {"OUT=X", "Bad file name"},
      {"OUT>X", "Bad file name"},
      {"OUT[X", "Bad file name"},
      {"OUT]X", "Bad file name"},
      {"OUT|X", "Bad file name"},
      {"OUT\x01X", "Bad file name"},
      {"OUT\tX", "Bad file name"},
      {"OUT*.TXT", "Bad file name"},
      {"OUT?.TXT", "Bad file name"},
      {std::string(300, 'O'), "Bad file name"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Output);
    ExpectRefusedBeforeTheReport(TryOpenFiles(folder.Dir.Path, "LOG.USE " + row.Output),
                                 row.Message);
  }
  EXPECT_EQ(NamesIn(folder.Dir.Path), before);
}

TEST(OpenFiles, ReplacesTheReportFoundInAnotherCaseOrCreatesItAsTyped) {
  const LogFolder folder(LogBytes);
  WriteWholeFile(folder.Dir / "Out.Txt", "old report");
  const struct {
    std::string Output, Written;
  } cases[] = {
      {"OUT.TXT", "Out.Txt"},
      {"out.txt", "Out.Txt"},
      {"sub\\New.Txt", "SUB/New.Txt"},  // the directory found in another case, the file new
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Output);
    EXPECT_EQ(TryOpenFiles(folder.Dir.Path, "LOG.USE " + row.Output).End, "returned");
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.Dir / row.Written));
  }
  EXPECT_EQ(ReadWholeFile(folder.Dir / "Out.Txt"), "");
  EXPECT_EQ(NamesIn(folder.Dir.Path),
            (std::set<std::string>{"LOG.USE", "Out.Txt", "SUB", "SUB/New.Txt"}));
}

// Makes the child's standard output append to path.
std::function<void()> OutputTo(const std::string& path) {
  // The path is captured by value because the function runs later, in the child, when the string
  // passed in may be gone.
  return [path] {
    // Opened for appending and without truncation, so the redirection itself leaves the file's
    // bytes as they were for the comparison afterwards.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    // The exception becomes the child's answer, so an attempt without its redirection cannot be
    // mistaken for one that had it.
    if (fd < 0 || ::dup2(fd, 1) != 1) throw std::runtime_error("cannot redirect");
    ::close(fd);
  };
}

TEST(OpenFiles, AReportInUseOrReadOnlyIsRefusedAndKeepsItsBytes) {
  const LogFolder folder(LogBytes);
  const std::string kept = "another run's report";
  for (const char* name : {"HELD.TXT", "RECORD.TXT", "READONLY.TXT", "STDOUT.TXT"}) {
    WriteWholeFile(folder.Dir / name, kept);
  }
  ASSERT_EQ(::chmod((folder.Dir / "READONLY.TXT").c_str(), 0444), 0);
  // Locks of both kinds, held by this process while the child tries.
  const int held = ::open((folder.Dir / "HELD.TXT").c_str(), O_RDWR | O_CLOEXEC);
  // The lock belongs to this open file description. The child opens the file anew and gets a
  // description of its own, so the lock stands against it even though it is a child of the holder.
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const int record = ::open((folder.Dir / "RECORD.TXT").c_str(), O_RDWR | O_CLOEXEC);
  // Start and length stay zero, and a length of zero means up to the end of the file whatever its
  // size. The zeroed process id is also required for this kind of lock.
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(record, F_OFD_SETLK, &whole), 0);
  const struct {
    std::string Output, Message;
    std::function<void()> Prepare;
  } cases[] = {
      {"HELD.TXT", "Permission denied", {}},
      {"held.txt", "Permission denied", {}},  // found in another case, and so refused
      {"RECORD.TXT", "Permission denied", {}},
      {"READONLY.TXT", "Path/File access error", {}},  // as root too: the mode decides
      {"STDOUT.TXT", "File already open", OutputTo(folder.Dir / "STDOUT.TXT")},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Output);
    ExpectRefusedBeforeTheReport(
        TryOpenFiles(folder.Dir.Path, "LOG.USE " + row.Output, row.Prepare), row.Message);
  }
  ::close(held);
  ::close(record);
  for (const char* name : {"HELD.TXT", "RECORD.TXT", "READONLY.TXT", "STDOUT.TXT"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(ReadWholeFile(folder.Dir / name), kept);
  }
  // Closing the descriptors released the locks. The same name is now accepted, which shows that
  // the lock was the reason for the refusal.
  EXPECT_EQ(TryOpenFiles(folder.Dir.Path, "LOG.USE HELD.TXT").End, "returned");
}

// The umask can leave a new file without any write bit; the run that created it still writes
// it, and it is not the read-only report of another run.
TEST(OpenFiles, ARestrictiveUmaskStillCreatesAWritableReport) {
  const LogFolder folder(LogBytes);
  // The mask 0277 takes away the owner's write bit and everything for group and others, so a file
  // asked for with 0666 is left with 0400. It is set in the child and does not affect files the
  // test makes.
  const Attempt attempt = TryOpenFiles(folder.Dir.Path, "LOG.USE NEW.TXT", [] { ::umask(0277); });
  EXPECT_EQ(attempt.End, "returned");
  EXPECT_TRUE(attempt.ReportOpen);
  struct stat facts {};
  ASSERT_EQ(::stat((folder.Dir / "NEW.TXT").c_str(), &facts), 0);
  EXPECT_EQ(facts.st_mode & 0777, 0400u);
  // The next run meets a file of this run's making that is now read-only, and says so.
  ExpectRefusedBeforeTheReport(TryOpenFiles(folder.Dir.Path, "LOG.USE NEW.TXT"),
                               "Path/File access error");
}

// Standard output is pointed at the log while the console still writes to its memory file. The run
// has to notice by itself that the two are one file.
TEST(OpenFiles, ALogThatIsAlsoStandardOutputIsRefusedBeforeTheReport) {
  const LogFolder folder(LogBytes);
  const Attempt attempt =
      TryOpenFiles(folder.Dir.Path, "log.use OUT.TXT", OutputTo(folder.Dir / "LOG.USE"));
  ExpectRefusedBeforeTheReport(attempt, "File already open");
  EXPECT_FALSE(std::filesystem::exists(folder.Dir / "OUT.TXT"));
  EXPECT_EQ(ReadWholeFile(folder.Dir / "LOG.USE"), LogBytes);
}

// Spelling alone cannot settle these cases: HARD.USE is a second name for the same file, SYM.USE a
// link to it, and HERE a link to the folder itself. The last two rows turn it round, with the log
// opened under the other name.
TEST(OpenFiles, TheLogUnderAnyOtherNameIsFileAlreadyOpen) {
  const LogFolder folder(LogBytes);
  ASSERT_EQ(::link((folder.Dir / "LOG.USE").c_str(), (folder.Dir / "HARD.USE").c_str()), 0);
  ASSERT_EQ(::symlink("LOG.USE", (folder.Dir / "SYM.USE").c_str()), 0);
  ASSERT_EQ(::symlink(".", (folder.Dir / "HERE").c_str()), 0);
  const struct {
    std::string Tail;
  } cases[] = {
      {"LOG.USE LOG.USE"},
      {"log.use LOG.USE"},  // the log was found under its upper-case
                            // spelling
      {"LOG.USE .\\LOG.USE"},
      {"LOG.USE SUB\\..\\LOG.USE"},
      {"LOG.USE " + (folder.Dir / "LOG.USE")},
      {"LOG.USE HARD.USE"},
      {"LOG.USE SYM.USE"},
      {"LOG.USE HERE\\LOG.USE"},
      {"SYM.USE LOG.USE"},
      {"HARD.USE LOG.USE"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Tail);
    ExpectRefusedBeforeTheReport(TryOpenFiles(folder.Dir.Path, row.Tail), "File already open");
    // Checked after each row, because opening the report empties it: a pair that slipped through
    // would wipe out the log.
    EXPECT_EQ(ReadWholeFile(folder.Dir / "LOG.USE"), LogBytes);
  }
}

// Unlike a log that is not found, which ends the run early with a line on the console, these names
// end in a failure and leave the console empty.
TEST(OpenFiles, RefusesLogNamesTheRunCannotOpen) {
  const LogFolder folder(LogBytes);
  const struct {
    std::string Tail, End;
  } cases[] = {
      {"C:\\TELIX\\TELIX.USE OUT.TXT", "failure: Device unavailable"},
      {"a:log.use OUT.TXT", "failure: Device unavailable"},
      {"LOG+.USE OUT.TXT", "failure: Bad file name"},
      {"LOG|USE OUT.TXT", "failure: Bad file name"},
      {"L*G.USE OUT.TXT", "failure: Bad file name"},  // the pattern matches, the open refuses
      {"log.us? OUT.TXT", "failure: Bad file name"},
  };
  const auto before = NamesIn(folder.Dir.Path);
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Tail);
    const Attempt attempt = TryOpenFiles(folder.Dir.Path, row.Tail);
    EXPECT_EQ(attempt.End, row.End);
    EXPECT_FALSE(attempt.LogOpen);
    EXPECT_FALSE(attempt.ReportOpen);
    EXPECT_EQ(attempt.Console, "");
  }
  EXPECT_EQ(NamesIn(folder.Dir.Path), before);
}

TEST(OpenFiles, PermissionBitsBindAnUnprivilegedUser) {
  // The test needs to switch to another user; where the helper reports that this is impossible, it
  // is skipped with that reason.
  if (const std::string why = testing::OtherUserUnavailable(); !why.empty()) GTEST_SKIP() << why;
  const LogFolder folder(LogBytes);
  WriteWholeFile(folder.Dir / "READONLY.TXT", "keep me");
  ASSERT_EQ(::chmod((folder.Dir / "READONLY.TXT").c_str(), 0444), 0);
  WriteWholeFile(folder.Dir / "SECRET.USE", LogBytes);
  ASSERT_EQ(::chmod((folder.Dir / "SECRET.USE").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir((folder.Dir / "LOCKED").c_str(), 0700), 0);
  WriteWholeFile(folder.Dir / "LOCKED/LOG.USE", LogBytes);
  ASSERT_EQ(::mkdir((folder.Dir / "OPEN").c_str(), 0777), 0);
  // The mode given to mkdir is reduced by the umask, so it is set again here. The other user must
  // really be able to create a file in OPEN for the row that succeeds.
  ASSERT_EQ(::chmod((folder.Dir / "OPEN").c_str(), 0777), 0);
  const struct {
    std::string Tail, End;
    // Tells which of the two files was refused: true where the log was opened and any failure
    // concerns the report, false where the log itself could not be opened.
    bool LogOpen;
  } cases[] = {
      {"LOG.USE READONLY.TXT", "failure: Path/File access error", true},
      {"LOG.USE SUB\\OUT.TXT", "failure: Path/File access error", true},  // SUB is not ours
      {"SECRET.USE OPEN\\OUT.TXT", "failure: Path/File access error", false},
      {"LOCKED\\LOG.USE OPEN\\OUT.TXT", "failure: Path/File access error", false},
      {"LOG.USE OPEN\\OUT.TXT", "returned", true},
      // The log this user may not write is still the log: found by name before any open.
      {"LOG.USE log.use", "failure: File already open", true},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Tail);
    const Attempt attempt = TryOpenFiles(folder.Dir.Path, row.Tail, testing::BecomeNobody);
    EXPECT_EQ(attempt.End, row.End);
    EXPECT_EQ(attempt.LogOpen, row.LogOpen);
  }
  EXPECT_EQ(ReadWholeFile(folder.Dir / "READONLY.TXT"), "keep me");
  EXPECT_FALSE(std::filesystem::exists(folder.Dir / "SUB/OUT.TXT"));
}

TEST(OpenFiles, AReadOnlyFileSystemIsPermissionDenied) {
  const LogFolder folder(LogBytes);
  const Attempt attempt = TryOpenFiles(folder.Dir.Path, "LOG.USE SUB\\OUT.TXT", [&] {
    // The child has no way to skip the test, so it throws, and the parent recognises the text that
    // comes back.
    if (!testing::MountReadOnlyTmpfs(folder.Dir / "SUB")) throw std::runtime_error("no mount");
  });
  if (attempt.End == "child said: exception: no mount") GTEST_SKIP() << "mounting not allowed";
  ExpectRefusedBeforeTheReport(attempt, "Permission denied");
}

TEST(OpenFiles, AProgramThatIsRunningIsPermissionDenied) {
  const LogFolder folder(LogBytes);
  // The name ends in neither EXE nor COM, so it is not rewritten and the run really tries to open
  // this file.
  const std::string busy = folder.Dir / "BUSY.BIN";
  std::filesystem::copy_file("/bin/sleep", busy);
  const pid_t sleeper = ::fork();
  ASSERT_GE(sleeper, 0);
  // Should the program not start, _exit leaves the copied process at once, without running
  // destructors or exit handlers that belong to the test.
  if (sleeper == 0) {
    ::execl(busy.c_str(), busy.c_str(), "30", nullptr);
    ::_exit(127);
  }
  // The system refuses to write a program file while it runs (ETXTBSY): the lock of DOS.
  const std::string exeLink = "/proc/" + std::to_string(sleeper) + "/exe";
  // Until the new program has started, the link still names the test program and the copy is not
  // busy yet. The loop waits for the change, at most 500 times 10 ms, about 5 seconds.
  for (int i = 0; i < 500; ++i) {
    // Passing an error code keeps a failed look at the link from throwing; the loop simply tries
    // again.
    std::error_code ignored;
    if (std::filesystem::read_symlink(exeLink, ignored) == busy) break;
    ::usleep(10000);
  }
  const Attempt attempt = TryOpenFiles(folder.Dir.Path, "LOG.USE BUSY.BIN");
  ::kill(sleeper, SIGKILL);
  ::waitpid(sleeper, nullptr, 0);
  ExpectRefusedBeforeTheReport(attempt, "Permission denied");
  // An open that emptied the file before being refused would show as a smaller size.
  EXPECT_EQ(std::filesystem::file_size(busy), std::filesystem::file_size("/bin/sleep"));
}

TEST(OpenFiles, NoFreeFileHandleIsTooManyFiles) {
  const LogFolder folder(LogBytes);
  // Gives a prepare step that leaves the child the stated number of free descriptors. The count is
  // copied into it, since it runs after this call has returned.
  const auto leave = [](int spare) { return [spare] { testing::LeaveFreeDescriptors(spare); }; };
  // With one descriptor left the log takes it and the report gets none; with none left the log
  // fails already; with two both open. The console's descriptor exists beforehand and does not
  // count.
  ExpectRefusedBeforeTheReport(TryOpenFiles(folder.Dir.Path, "LOG.USE OUT.TXT", leave(1)),
                               "Too many files");
  const Attempt noLog = TryOpenFiles(folder.Dir.Path, "LOG.USE OUT.TXT", leave(0));
  EXPECT_EQ(noLog.End, "failure: Too many files");
  EXPECT_FALSE(noLog.LogOpen);
  EXPECT_EQ(TryOpenFiles(folder.Dir.Path, "LOG.USE OUT.TXT", leave(2)).End, "returned");
}

}  // namespace
}  // namespace tolrep
