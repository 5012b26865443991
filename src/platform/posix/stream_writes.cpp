#include "platform/stream_writes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/write_all.h"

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
  // A signal that asks the run to end cuts the write short; any other is written through.
  return posix::WriteAllBytes(fileno(file), data, size, posix::WriteInterrupts::EndSignalStops);
}

}  // namespace tolrep
