// tolrep_measure RESULTFILE COMMAND [ARGS...]: runs COMMAND with this process's standard
// streams and appends one line to RESULTFILE:
//   wall_seconds user_seconds system_seconds peak_rss_kib exit_status
// Wall time is taken on the monotonic clock around fork and wait; the rest comes from the
// resource usage of the waited-for child. The exit status is COMMAND's (128 + n for signal n),
// and is also this program's.
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: tolrep_measure RESULTFILE COMMAND [ARGS...]\n");
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) {
    std::perror("tolrep_measure: fork");
    return 2;
  }
  if (child == 0) {
    execvp(argv[2], argv + 2);
    std::fprintf(stderr, "tolrep_measure: %s: %s\n", argv[2], std::strerror(errno));
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0) {
    if (errno != EINTR) {
      std::perror("tolrep_measure: wait4");
      return 2;
    }
  }
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  const int exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);

  std::FILE* result = std::fopen(argv[1], "a");
  if (result == nullptr) {
    std::fprintf(stderr, "tolrep_measure: %s: %s\n", argv[1], std::strerror(errno));
    return 2;
  }
  std::fprintf(result, "%.6f %.6f %.6f %ld %d\n", wall.count(), Seconds(usage.ru_utime),
               Seconds(usage.ru_stime), usage.ru_maxrss, exitStatus);
  std::fclose(result);
  return exitStatus;
}
