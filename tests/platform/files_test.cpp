#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/signals.h"
#include "platform/stream_writes.h"
#include "support/file_fixtures.h"
#include "support/forked_child.h"
#include "text/run_end.h"

namespace tolrep {
namespace {

using testing::DescribeEnd;

// Writes size bytes to a file that must already exist, because the open does not create it, and
// returns how the write ended as text. The check on the descriptor does not stop the function,
// since a fatal assertion cannot be used where a value is returned.
std::string WriteTo(const std::string& path, std::size_t size) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0) << path;
  const std::string bytes(size, 'r');
  std::string end = DescribeEnd([&] { WriteFileBytes(fd, bytes.data(), bytes.size()); });
  ::close(fd);
  return end;
}

TEST(WriteFileBytes, AFullDiskIsDiskFull) {
  // /dev/full refuses each write with ENOSPC, so one byte and a large block must end alike.
  EXPECT_EQ(WriteTo("/dev/full", 1), "failure: Disk full");
  EXPECT_EQ(WriteTo("/dev/full", 100000), "failure: Disk full");
}

TEST(WriteFileBytes, ADeviceFaultIsDeviceIoError) {
  // /proc/self/mem at offset 0 is the never-mapped page zero: the write fails with EIO.
  EXPECT_EQ(WriteTo("/proc/self/mem", 16), "failure: Device I/O error");
}

TEST(WriteFileBytes, AFileSizeLimitIsDiskFullAndKeepsWhatFitted) {
  const testing::TempDir dir;
  const std::string path = dir / "REPORT.TXT";
  testing::WriteWholeFile(path, "");
  // A lowered hard limit cannot be raised again without privilege, so it is set in a child.
  // SIGXFSZ must be ignored there, as its default action would end the child before the write
  // could return EFBIG.
  const auto result = testing::RunInChild([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1000, 1000};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    // The first write is cut short at the limit; the loop's next write gets EFBIG.
    return WriteTo(path, 1500);
  });
  EXPECT_EQ(result.Said, "failure: Disk full");
  // Of the 1500 bytes the first 1000 fitted and must stay in the file after the failure.
  EXPECT_EQ(testing::ReadWholeFile(path), std::string(1000, 'r'));
}

TEST(WriteFileBytes, WritesEverythingThroughShortAndInterruptedWrites) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // An alarm without SA_RESTART interrupts the writes into a pipe that a slow reader empties.
  struct sigaction action {};
  // The handler does nothing but must exist: the default action of SIGALRM would end the test, and
  // an ignored signal would not interrupt a write.
  action.sa_handler = [](int) {};
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGALRM, &action, &previous), 0);
  // The first alarm comes after 500 microseconds and further ones at the same interval.
  const itimerval every{{0, 500}, {0, 500}};
  ASSERT_EQ(::setitimer(ITIMER_REAL, &every, nullptr), 0);

  // Four megabytes are far more than a pipe normally holds, so the writer has to block again and
  // again while alarms arrive.
  std::string bytes(4 * 1024 * 1024, '\0');
  // The pattern repeats after 251 bytes, a prime that does not line up with the 1000-byte reads or
  // with powers of two, so a lost or doubled piece shows up as a difference.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  std::string received;
  // The reader needs a thread of its own, because the write would otherwise block for good once
  // the pipe is full.
  std::thread reader([&] {
    char block[1000];
    for (;;) {
      const ssize_t got = ::read(ends[0], block, sizeof block);
      // The alarm can be delivered to this thread too, and an interrupted read is not the end of
      // the data.
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      received.append(block, static_cast<std::size_t>(got));
    }
  });
  const std::string end = DescribeEnd([&] { WriteFileBytes(ends[1], bytes.data(), bytes.size()); });
  // Closing the write end gives the reader its end of file. Joining first would wait forever.
  CloseFile(ends[1]);
  reader.join();
  const itimerval stop{};
  ::setitimer(ITIMER_REAL, &stop, nullptr);
  ::sigaction(SIGALRM, &previous, nullptr);
  ::close(ends[0]);
  EXPECT_EQ(end, "returned");
  EXPECT_EQ(ends[1], -1);
  // Compared as a truth value so that a failure prints two lengths and not megabytes of bytes.
  EXPECT_TRUE(received == bytes) << received.size() << " of " << bytes.size() << " bytes";
}

TEST(ReadFileBytes, RefusedReadsEndTheRunWithTheirMessage) {
  const testing::TempDir dir;
  const struct {
    std::string Path;
    std::string End;
  } cases[] = {
      {dir.Path, "failure: Path/File access error"},    // EISDIR
      {"/proc/self/mem", "failure: Device I/O error"},  // EIO
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Path);
    // Opening a directory for reading succeeds. It is the read that fails.
    int fd = ::open(row.Path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    char block[64];
    EXPECT_EQ(DescribeEnd([&] { ReadFileBytes(fd, block, sizeof block); }), row.End);
    CloseFile(fd);
  }
}

TEST(ReadFileBytes, GivesZeroAtThePhysicalEnd) {
  const testing::TempDir dir;
  testing::WriteWholeFile(dir / "LOG", "abc");
  int fd = ::open((dir / "LOG").c_str(), O_RDONLY | O_CLOEXEC);
  char block[8];
  // Asking for 8 bytes of a 3-byte file gives 3, and a short read is no failure.
  EXPECT_EQ(ReadFileBytes(fd, block, sizeof block), 3u);
  EXPECT_EQ(ReadFileBytes(fd, block, sizeof block), 0u);
  CloseFile(fd);
  CloseFile(fd);  // a second close is harmless
  EXPECT_EQ(fd, -1);
}

// The errors this machine cannot be made to report for real (media faults, locks); the others
// are reached by the tests above and by the OpenFiles and end-to-end tests.
TEST(FileErrorMessages, MapTheSystemsErrorsToTheRunsMessages) {
  const struct {
    int Error;
    const char* Read;
    const char* Write;
    const char* OpenLog;
    const char* OpenReport;
  } cases[] = {
      {EIO, "Device I/O error", "Device I/O error", "File not found", "Path/File access error"},
      {ENOSPC, "Device I/O error", "Disk full", "File not found", "Too many files"},
      {EDQUOT, "Device I/O error", "Disk full", "File not found", "Too many files"},
      {EFBIG, "Device I/O error", "Disk full", "File not found", "Path/File access error"},
      {EPERM, "Permission denied", "Permission denied", "Permission denied", "Permission denied"},
      {EACCES, "Path/File access error", "Path/File access error", "Path/File access error",
       "Path/File access error"},
      {EISDIR, "Path/File access error", "Device I/O error", "Path/File access error",
       "Path/File access error"},
      {ENOMEDIUM, "Disk not ready", "Device I/O error", "Disk not ready", "Disk not ready"},
      {ENXIO, "Disk not ready", "Device I/O error", "Device unavailable", "Device unavailable"},
      {EBADMSG, "Disk-media error", "Device I/O error", "File not found", "Path/File access error"},
      {ENOENT, "Device I/O error", "Device I/O error", "File not found", "Path not found"},
      {ENOTDIR, "Device I/O error", "Device I/O error", "Path not found", "Path not found"},
      {EROFS, "Device I/O error", "Device I/O error", "Permission denied", "Permission denied"},
      {ETXTBSY, "Device I/O error", "Device I/O error", "Permission denied", "Permission denied"},
      {EMFILE, "Device I/O error", "Device I/O error", "Too many files", "Too many files"},
      {ENFILE, "Device I/O error", "Device I/O error", "Too many files", "Too many files"},
      {ENAMETOOLONG, "Device I/O error", "Device I/O error", "Bad file name", "Bad file name"},
      // A lease another program holds refuses a non-blocking open of the report.
      {EWOULDBLOCK, "Device I/O error", "Device I/O error", "File not found", "Permission denied"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.Error);
    EXPECT_EQ(ReadErrorMessage(row.Error), row.Read);
    EXPECT_EQ(WriteErrorMessage(row.Error), row.Write);
    EXPECT_EQ(LogOpenErrorMessage(row.Error, false), row.OpenLog);
    EXPECT_EQ(ReportOpenErrorMessage(row.Error), row.OpenReport);
  }
  EXPECT_EQ(LogOpenErrorMessage(ENOENT, true), "Path not found");
}

}  // namespace
}  // namespace tolrep

namespace tolrep {
namespace {

// A listing's stream written directly: after an end signal no write is begun any more, even one
// the pipe has room for (a blocking write that a signal cuts short after some bytes returns
// their count, and the next write would then wait for a reader that may never read).
TEST(StreamWrites, AnEndSignalStopsTheNextWrite) {
  for (const bool signalled : {false, true}) {
    SCOPED_TRACE(signalled ? "signalled" : "quiet");
    const auto result = testing::RunInChild([signalled] {
      int ends[2];
      if (::pipe(ends) != 0) return std::string("no pipe");
      std::FILE* const file = ::fdopen(ends[1], "wb");
      std::setvbuf(file, nullptr, _IONBF, 0);
      WatchEndSignals();
      if (signalled) ::raise(SIGTERM);
      const int error = WriteStreamBytes(file, "row\r\n", 5);
      int queued = 0;
      ::ioctl(ends[0], FIONREAD, &queued);
      return std::to_string(error) + " " + std::to_string(queued);
    });
    EXPECT_EQ(result.Said, signalled ? std::to_string(EINTR) + " 0" : "0 5");
  }
}

}  // namespace
}  // namespace tolrep
