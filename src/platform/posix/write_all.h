#pragma once
// Writing the whole of a buffer to a descriptor: the one loop behind the report's, the spill
// file's and the listing's writes on this system.
#include <unistd.h>

#include <cerrno>
#include <cstddef>

#include "platform/signals.h"

namespace tolrep::posix {

// How a write that a signal cuts short goes on.
enum class WriteInterrupts { WriteOn, EndSignalStops };

// Writes all size bytes to fd. Returns 0, or the system's error: ENOSPC for a write that takes
// nothing and reports no error (only a device without room does that), EINTR where interrupts
// is EndSignalStops and an end signal arrived before or during a write. A signal that comes
// while a blocking write has moved some bytes makes it return that count, not EINTR; a pipe
// without room would then hold the next write for as long as its reader stalls, so the end
// signals are looked at before each write.
inline int WriteAllBytes(int fd, const char* data, std::size_t size, WriteInterrupts interrupts) {
  while (size > 0) {
    if (interrupts == WriteInterrupts::EndSignalStops && EndSignalArrived() != 0) return EINTR;
    const ssize_t put = ::write(fd, data, size);
    if (put < 0) {
      if (errno == EINTR &&
          (interrupts == WriteInterrupts::WriteOn || EndSignalArrived() == 0))
        continue;
      return errno != 0 ? errno : EIO;
    }
    if (put == 0) return ENOSPC;
    data += put;
    size -= static_cast<std::size_t>(put);
  }
  return 0;
}

}  // namespace tolrep::posix
