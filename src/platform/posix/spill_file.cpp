#include "platform/spill_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/posix/write_all.h"

namespace tolrep {

std::string SpillFolder() {
  const char* const folder = std::getenv("TMPDIR");
  return folder != nullptr && *folder != '\0' ? folder : "/tmp";
}

int OpenSpillFile(int& error) {
  const std::string folder = SpillFolder();
#ifdef O_TMPFILE
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  // A file system or kernel without unnamed files says so in one of these ways.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    error = errno;
    return -1;
  }
#endif
  // A named file, its name taken away at once.
  std::string name = folder + "/tolrep-calls.XXXXXX";
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named < 0) {
    error = errno;
    return -1;
  }
  ::unlink(name.c_str());
  return named;
}

bool WriteSpillBytes(int fd, std::int64_t at, const char* data, std::size_t size, int& error) {
  if (::lseek(fd, static_cast<off_t>(at), SEEK_SET) < 0) {
    error = errno;
    return false;
  }
  error = posix::WriteAllBytes(fd, data, size, posix::WriteInterrupts::WriteOn);
  return error == 0;
}

bool ReadSpillBytes(int fd, std::int64_t at, char* data, std::size_t size, int& error) {
  if (::lseek(fd, static_cast<off_t>(at), SEEK_SET) < 0) {
    error = errno;
    return false;
  }
  while (size > 0) {
    const ssize_t got = ::read(fd, data, size);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {  // fewer bytes than were written: the file was cut short
      error = got < 0 ? errno : EIO;
      return false;
    }
    data += got;
    size -= static_cast<std::size_t>(got);
  }
  return true;
}

void CloseSpillFile(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace tolrep
