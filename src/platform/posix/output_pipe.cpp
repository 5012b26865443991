#include "platform/output_pipe.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <initializer_list>

namespace tolrep {

void WidenOutputPipe(int fd) {
#if defined(F_SETPIPE_SZ)
  struct stat status {};
  if (fstat(fd, &status) != 0 || !S_ISFIFO(status.st_mode)) return;
  // An unprivileged process may not pass /proc/sys/fs/pipe-max-size (a megabyte by default).
  for (const int size : {1 << 20, 256 << 10})
    if (fcntl(fd, F_SETPIPE_SZ, size) >= 0) return;
#else
  (void)fd;
#endif
}

}  // namespace tolrep
