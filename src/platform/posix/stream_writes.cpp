#include "platform/stream_writes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/signals.h"

namespace tolrep {

std::FILE* CreateStreamFile(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_EXCL, 0666);
  if (fd < 0) return nullptr;
  std::FILE* const file = fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    ::close(fd);
    errno = error;
  }
  return file;
}

int WriteStreamBytes(std::FILE* file, const char* data, std::size_t size) {
  const int fd = fileno(file);
  while (size > 0) {
    const ssize_t put = ::write(fd, data, size);
    if (put < 0) {
      // A signal that asks the run to end cuts the write short; any other is written through.
      if (errno == EINTR && EndSignalArrived() == 0) continue;
      return errno != 0 ? errno : EIO;
    }
    // A write that takes nothing and reports no error can only be a device without room.
    if (put == 0) return ENOSPC;
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return 0;
}

}  // namespace tolrep
