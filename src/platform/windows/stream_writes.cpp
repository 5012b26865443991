#include "platform/stream_writes.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/signals.h"

namespace tolrep {

// By the name's wide form: a name outside the ANSI code page has no narrow one.
std::FILE* CreateStreamFile(const std::filesystem::path& path) {
  const int fd = _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY,
                        _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* const file = _fdopen(fd, "wb");
  if (file == nullptr) {
    const int error = errno;
    _close(fd);
    errno = error;
  }
  return file;
}

int WriteStreamBytes(std::FILE* file, const char* data, std::size_t size) {
  if (EndSignalArrived() != 0) return EINTR;
  errno = 0;
  if (std::fwrite(data, 1, size, file) == size) return 0;
  return errno != 0 ? errno : EIO;
}

}  // namespace tolrep
