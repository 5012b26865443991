#include "platform/files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/posix/write_all.h"
#include "platform/signals.h"
#include "text/run_end.h"

namespace tolrep {

namespace {

// True when the directory part of path exists as a directory ("." for a bare name).
bool DirectoryOfPathExists(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return true;
  const std::string directory = slash == 0 ? std::string("/") : path.substr(0, slash);
  struct stat facts {};
  return ::stat(directory.c_str(), &facts) == 0 && S_ISDIR(facts.st_mode);
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void ClearNonBlocking(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
}

// Takes the report for this run against other programs: false when one of them holds a lock
// of either kind on it (flock, or a record lock). A file system without locks takes none.
bool LockForWriting(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return false;
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  if (::fcntl(fd, F_OFD_SETLK, &whole) != 0 && (errno == EAGAIN || errno == EACCES)) {
    return false;
  }
  return true;
}

// The checks that need the open report, then the lock and the emptying. Fails the run, leaving
// the file as it was, when one of them refuses. A report this run has just created is not
// read-only whatever its mode: the umask may leave it without write bits, yet fd writes it.
// Nor is it this run's any more once another program holds its lock (another run that opened
// it in between): created is then cleared, so the refusal leaves that program its file.
void TakeOpenReport(int fd, const struct stat* log, bool& created) {
  struct stat facts {};
  if (::fstat(fd, &facts) != 0) FailRun(ReportOpenErrorMessage(errno));
  if ((log != nullptr && SameFile(facts, *log)) || WritesToFileOf(StandardOutputFd, fd) ||
      WritesToFileOf(StandardErrorFd, fd)) {
    FailRun("File already open");
  }
  if (S_ISREG(facts.st_mode)) {
    // The read-only attribute is the file's mode, whatever the user may do.
    if (!created && (facts.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      FailRun("Path/File access error");
    }
    if (!LockForWriting(fd)) {
      created = false;
      FailRun("Permission denied");
    }
    while (::ftruncate(fd, 0) != 0) {
      if (errno != EINTR) FailRun(WriteErrorMessage(errno));
    }
  }
  ClearNonBlocking(fd);
}

bool IsSymbolicLink(const std::filesystem::path& path) {
  struct stat facts {};
  return ::lstat(path.c_str(), &facts) == 0 && S_ISLNK(facts.st_mode);
}

// The error that opening path for writing failed with, as the name's directory explains it:
// a name ending in a separator reads as a directory, and the system reports EISDIR for it
// whether that directory exists or not; a missing one is the missing directory of the path.
int OpenErrorOfName(const std::filesystem::path& path, int error) {
  struct stat facts {};
  if (error == EISDIR && ::stat(path.c_str(), &facts) != 0 && errno == ENOENT) return ENOENT;
  return error;
}

// Opens path for writing, not emptied: that waits for the checks on the open descriptor.
// Creates it when it is missing, and then sets created. The creation is exclusive, so created
// holds only for a file this run made: one that another program (another run writing the same
// report) made in between is opened as found, never taken for this run's and removed on a
// refusal. A symbolic link to nothing has its target made, as a plain O_CREAT does. Without
// O_NONBLOCK a FIFO nobody reads would hang the run here; it gives ENXIO instead, and a file
// another program holds a lease on gives EWOULDBLOCK at once instead of waiting for the lease
// to be broken.
int OpenOrCreate(const std::filesystem::path& path, bool& created) {
  constexpr int Flags = O_WRONLY | O_CLOEXEC | O_NONBLOCK;
  for (;;) {
    created = false;
    int fd = ::open(path.c_str(), Flags);
    if (fd < 0 && errno == ENOENT) {
      const int exclusive = IsSymbolicLink(path) ? 0 : O_EXCL;
      fd = ::open(path.c_str(), Flags | O_CREAT | exclusive, 0666);
      created = fd >= 0;
      if (fd < 0 && errno == EEXIST) continue;  // made in between: open it as found
    }
    if (fd >= 0) return fd;
    if (errno != EINTR) FailRun(ReportOpenErrorMessage(OpenErrorOfName(path, errno)));
  }
}

// Takes away a report this run created and then refused, while the name still names it, so a
// refusal leaves no file behind.
void RemoveCreatedReport(const std::filesystem::path& path, int fd) {
  struct stat named {};
  struct stat open {};
  if (::fstat(fd, &open) == 0 && ::lstat(path.c_str(), &named) == 0 && SameFile(named, open)) {
    ::unlink(path.c_str());
  }
}

// Syncs fd (fdatasync when dataOnly, else fsync), again after an interruption. The error it
// failed with, or 0: also when there is nothing to sync (EINVAL, EROFS: a pipe, a device or a
// file system without syncs).
int SyncError(int fd, bool dataOnly) {
  int result = 0;
  while ((result = dataOnly ? ::fdatasync(fd) : ::fsync(fd)) != 0 && errno == EINTR) {
  }
  return result == 0 || errno == EINVAL || errno == EROFS ? 0 : errno;
}

// A new file's name reaches the disk with its directory. A directory this user may not read
// cannot be synced.
void SyncDirectoryOf(const std::filesystem::path& path) {
  const std::filesystem::path parent = path.parent_path();
  const int directory =
      ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return;
  const int error = SyncError(directory, false);
  ::close(directory);
  if (error != 0) FailRun(WriteErrorMessage(error));
}

}  // namespace

std::size_t ReadFileBytes(int fd, char* data, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd, data, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) FailRun(ReadErrorMessage(errno));
    // An end signal cut short a read that waits for its data (a pipe or terminal that is
    // quiet): the run ends now, not when the next bytes come.
    StopOnEndSignal();
  }
}

void WriteFileBytes(int fd, const char* data, std::size_t size) {
  if (const int error = posix::WriteAllBytes(fd, data, size, posix::WriteInterrupts::WriteOn))
    FailRun(WriteErrorMessage(error));
}

void CloseFile(int& fd) {
  if (fd < 0) return;
  // On Linux the descriptor is released even when close reports EINTR: never retry.
  ::close(fd);
  fd = -1;
}

void CloseWrittenFile(int& fd) {
  if (fd < 0) return;
  if (const int error = SyncError(fd, true)) {
    CloseFile(fd);
    FailRun(WriteErrorMessage(error));
  }
  const int result = ::close(fd);
  const int error = errno;
  fd = -1;
  // EINTR still releases the descriptor and loses nothing already written.
  if (result != 0 && error != EINTR) FailRun(WriteErrorMessage(error));
}

void OpenStandardDescriptors() {
  // A program started with standard input or output closed would otherwise get the log or
  // the report as descriptor 0 or 1, and console text would land in the report.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

bool WritesToFileOf(int output, int fd) {
  struct stat written {};
  struct stat open {};
  return ::fstat(output, &written) == 0 && S_ISREG(written.st_mode) && ::fstat(fd, &open) == 0 &&
         SameFile(written, open);
}

bool WritesToFileAt(int output, const std::filesystem::path& path) {
  struct stat written {};
  struct stat named {};
  return ::fstat(output, &written) == 0 && S_ISREG(written.st_mode) &&
         ::stat(path.c_str(), &named) == 0 && SameFile(written, named);
}

int OpenFileForReading(const std::filesystem::path& path) {
  for (;;) {
    // Non-blocking, so that a name swapped for a FIFO cannot hold the run in the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd >= 0) {
      struct stat facts {};
      if (::fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode)) {
        const bool directory = S_ISDIR(facts.st_mode);
        ::close(fd);
        FailRun(directory ? LogOpenErrorMessage(EISDIR, false) : "File not found");
      }
      ClearNonBlocking(fd);
      ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
      return fd;
    }
    if (errno == EINTR) continue;
    const int error = errno;
    FailRun(LogOpenErrorMessage(error, error == ENOENT && !DirectoryOfPathExists(path)));
  }
}

int CreateFileForWriting(const std::filesystem::path& path, int logFd) {
  struct stat log {};
  const bool logOpen = ::fstat(logFd, &log) == 0;
  // By name first, so that a log this user may not write is still "File already open".
  struct stat named {};
  if (logOpen && ::stat(path.c_str(), &named) == 0 && SameFile(named, log)) {
    FailRun("File already open");
  }
  bool created = false;
  const int fd = OpenOrCreate(path, created);
  try {
    TakeOpenReport(fd, logOpen ? &log : nullptr, created);
    if (created) SyncDirectoryOf(path);
  } catch (...) {
    if (created) RemoveCreatedReport(path, fd);
    ::close(fd);
    throw;
  }
  return fd;
}

}  // namespace tolrep
