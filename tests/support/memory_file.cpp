/*
 * Wraps memfd_create files so that tests can fill them, read them back or reopen them by path. The
 * caller owns the descriptors returned and closes them.
 */
#include "support/memory_file.h"

#include <sys/mman.h>
#include <unistd.h>

#include <stdexcept>

namespace tolrep::testing {

int MemoryFile() {
  const int fd = memfd_create("tolrep-test", MFD_CLOEXEC);
  if (fd < 0) throw std::runtime_error("memfd_create failed");
  return fd;
}

int MemoryFileHolding(const std::string& bytes) {
  const int fd = MemoryFile();
  for (std::size_t done = 0; done < bytes.size();) {
    // write may take only part of the bytes, so the rest is offered again from done.
    const ssize_t put = write(fd, bytes.data() + done, bytes.size() - done);
    if (put <= 0) {
      close(fd);
      throw std::runtime_error("cannot fill the in-memory file");
    }
    done += static_cast<std::size_t>(put);
  }
  return fd;
}

std::string ReadBackFile(int fd) {
  std::string bytes;
  char block[65536];
  for (off_t offset = 0;;) {
    const ssize_t got = pread(fd, block, sizeof block, offset);
    // An error ends the reading just as the end of the file does, with the bytes got so far.
    if (got <= 0) break;
    bytes.append(block, static_cast<std::size_t>(got));
    offset += got;
  }
  return bytes;
}

std::string PathOfDescriptor(int fd) {
  return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace tolrep::testing
