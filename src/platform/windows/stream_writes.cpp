#include "platform/stream_writes.h"

#include <cerrno>

namespace tolrep {

std::FILE* CreateStreamFile(const std::filesystem::path& path) {
  return std::fopen(path.string().c_str(), "wbx");
}

int WriteStreamBytes(std::FILE* file, const char* data, std::size_t size) {
  errno = 0;
  if (std::fwrite(data, 1, size, file) == size) return 0;
  return errno != 0 ? errno : EIO;
}

}  // namespace tolrep
