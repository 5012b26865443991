// Starts a program with standard input, output and error made non-blocking, as some process
// managers and language runtimes hand them over: nonblocking_exec PROGRAM [ARGUMENT...].
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 2) return 127;
  for (int fd = 0; fd <= 2; ++fd) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return 127;
  }
  execv(argv[1], argv + 1);
  return 127;
}
