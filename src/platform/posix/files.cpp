#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "ending/run_end.h"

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

}  // namespace

std::size_t ReadFileBytes(int fd, char* data, std::size_t size) {
  for (;;) {
    const ssize_t got = ::read(fd, data, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) FailRun(ReadErrorMessage(errno));
  }
}

void WriteFileBytes(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t put = ::write(fd, data, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      FailRun(WriteErrorMessage(errno));
    }
    // A write that takes nothing and reports no error can only be a device without room.
    if (put == 0) FailRun(WriteErrorMessage(ENOSPC));
    data += put;
    size -= static_cast<std::size_t>(put);
  }
}

void CloseFile(int& fd) {
  if (fd < 0) return;
  // On Linux the descriptor is released even when close reports EINTR: never retry.
  ::close(fd);
  fd = -1;
}

void CloseWrittenFile(int& fd) {
  if (fd < 0) return;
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

int OpenFileForReading(const std::string& path) {
  for (;;) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
      ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
      return fd;
    }
    if (errno == EINTR) continue;
    const int error = errno;
    FailRun(OpenErrorMessage(error, false, error == ENOENT && !DirectoryOfPathExists(path)));
  }
}

int CreateFileForWriting(const std::string& path) {
  for (;;) {
    // Without O_NONBLOCK a FIFO nobody reads would hang the run here; it gives ENXIO instead.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd >= 0) {
      ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      return fd;
    }
    if (errno != EINTR) FailRun(OpenErrorMessage(errno, true));
  }
}

bool NamesOpenFile(const std::string& path, int fd) {
  struct stat named {};
  struct stat open {};
  if (::stat(path.c_str(), &named) != 0 || ::fstat(fd, &open) != 0) return false;
  return named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

}  // namespace tolrep
