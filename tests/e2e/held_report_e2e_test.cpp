// A report another program holds, by whichever means it holds it: a record lock, an open file
// description lock, a flock or a lease. Each is "Permission denied" before a byte is written,
// as root and as an unprivileged user, without waiting for the other program, and its file
// stays as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "support/failure_report.h"
#include "support/file_fixtures.h"
#include "support/forked_child.h"
#include "support/generated_log.h"
#include "support/other_user.h"
#include "support/piped_run.h"

namespace tolrep {
namespace {

using testing::ReadWholeFile;
using testing::WriteWholeFile;

const std::string LogBytes = testing::GeneratedLog(40);
const std::string Kept = "the other program's file\r\n";

// Ways to hold a file: each opens it as it must and takes its hold; false when that fails.
using Hold = std::function<bool(const std::string& path)>;

bool HoldByFlock(const std::string& path, int how) {
  const int fd = ::open(path.c_str(), O_RDWR);
  return fd >= 0 && ::flock(fd, how | LOCK_NB) == 0;
}

bool HoldByRecordLock(const std::string& path, int command, short type, off_t start, off_t length) {
  const int fd = ::open(path.c_str(), O_RDWR);
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = start;
  range.l_len = length;
  return fd >= 0 && ::fcntl(fd, command, &range) == 0;
}

bool HoldByLease(const std::string& path, int type) {
  // A lease break is told by SIGIO; the holder does not give way, so the system would take the
  // lease away only after its lease-break time.
  ::signal(SIGIO, SIG_IGN);
  const int fd = ::open(path.c_str(), type == F_RDLCK ? O_RDONLY : O_RDWR);
  return fd >= 0 && ::fcntl(fd, F_SETLEASE, type) == 0;
}

// A process that holds path until it is killed; its number, once the hold is taken.
pid_t StartHolder(const std::string& path, const Hold& hold) {
  int ready[2];
  if (::pipe(ready) != 0) throw std::runtime_error("pipe");
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    ::close(ready[0]);
    const char taken = hold(path) ? 'y' : 'n';
    if (::write(ready[1], &taken, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char taken = 'n';
  const bool told = ::read(ready[0], &taken, 1) == 1;
  ::close(ready[0]);
  if (!told || taken != 'y') {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    throw std::runtime_error("the hold could not be taken");
  }
  return pid;
}

int LeaseBreakSeconds() {
  std::ifstream setting("/proc/sys/fs/lease-break-time");
  int seconds = 0;
  setting >> seconds;
  return seconds;
}

TEST(HeldReport, EveryWayAnotherProgramHoldsTheReportIsPermissionDeniedAtOnce) {
  // A run that waited for the lease to be broken would still be running when the lease is
  // taken away; the run is given less time than that.
  const int breakSeconds = LeaseBreakSeconds();
  ASSERT_GE(breakSeconds, 4) << "the lease-break time is too short to tell a wait";
  const int timeout = breakSeconds * 1000 / 2;
  const struct {
    std::string Why;
    Hold Holds;
  } holds[] = {
      {"flock, exclusive", [](const std::string& p) { return HoldByFlock(p, LOCK_EX); }},
      {"flock, shared", [](const std::string& p) { return HoldByFlock(p, LOCK_SH); }},
      {"record lock, write, whole file",
       [](const std::string& p) { return HoldByRecordLock(p, F_SETLK, F_WRLCK, 0, 0); }},
      {"record lock, read, whole file",
       [](const std::string& p) { return HoldByRecordLock(p, F_SETLK, F_RDLCK, 0, 0); }},
      {"record lock, write, a few bytes in the middle",
       [](const std::string& p) { return HoldByRecordLock(p, F_SETLK, F_WRLCK, 5, 3); }},
      {"record lock, write, beyond the end",
       [](const std::string& p) { return HoldByRecordLock(p, F_SETLK, F_WRLCK, 4096, 1); }},
      {"open file description lock, write",
       [](const std::string& p) { return HoldByRecordLock(p, F_OFD_SETLK, F_WRLCK, 0, 0); }},
      {"open file description lock, read",
       [](const std::string& p) { return HoldByRecordLock(p, F_OFD_SETLK, F_RDLCK, 0, 0); }},
      {"read lease", [](const std::string& p) { return HoldByLease(p, F_RDLCK); }},
      {"write lease", [](const std::string& p) { return HoldByLease(p, F_WRLCK); }},
  };
  // The unprivileged user runs a copy of the program that it can reach.
  const std::string otherUserUnavailable = testing::OtherUserUnavailable();
  const struct {
    std::string Who;
    std::function<void()> BeforeExec;
    std::string Program;
  } users[] = {{"root", {}, TOLREP_BINARY},
               {"nobody", testing::BecomeNobody,
                otherUserUnavailable.empty() ? testing::ProgramForOtherUser() : ""}};
  const testing::LogFolder folder(LogBytes);
  ASSERT_EQ(::chmod(folder.Dir.Path.c_str(), 0777), 0);
  ASSERT_EQ(::chmod((folder.Dir / "LOG.USE").c_str(), 0644), 0);
  for (const auto& hold : holds) {
    for (const auto& user : users) {
      if (user.Program.empty()) continue;  // no other user here: said at the end
      SCOPED_TRACE(hold.Why + ", the run as " + user.Who);
      const std::string report = folder.Dir / "HELD.TXT";
      ::unlink(report.c_str());
      WriteWholeFile(report, Kept);
      ASSERT_EQ(::chmod(report.c_str(), 0666), 0);
      const pid_t holder = StartHolder(report, hold.Holds);
      const PipedRun run = RunProgramPiped(user.Program, {"LOG.USE", "HELD.TXT"}, {},
                                           folder.Dir.Path, timeout, user.BeforeExec);
      ::kill(holder, SIGKILL);
      ::waitpid(holder, nullptr, 0);
      EXPECT_FALSE(run.End.TimedOut) << "the run waited for the other program";
      EXPECT_TRUE(run.End.Exited) << "signal " << run.End.Signal;
      EXPECT_EQ(run.End.ExitStatus, 255);
      EXPECT_EQ(testing::FailureReportAtEnd(run.Output),
                std::optional<std::string>("Permission denied"))
          << run.Output.substr(0, 300);
      EXPECT_EQ(ReadWholeFile(report), Kept);
      EXPECT_TRUE(ReadWholeFile(folder.Dir / "LOG.USE") == LogBytes) << "the log changed";
    }
  }
  if (!otherUserUnavailable.empty()) {
    GTEST_SKIP() << "the runs as nobody were left out: " << otherUserUnavailable;
  }
}

}  // namespace
}  // namespace tolrep
