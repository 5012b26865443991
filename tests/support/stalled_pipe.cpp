#include "support/stalled_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace tolrep::testing {

namespace {
constexpr int WaitLimitMilliseconds = 120000;  // only for a run that hangs
constexpr int Page = 4096;                     // a pipe keeps its bytes in pages

// Whether the process's first thread, or with anyThread any of its threads (the one that
// writes the output may be another), sleeps in the kernel waiting for room in its output: in
// poll after a write found none, or in a blocking pipe write.
bool AsleepWaitingForRoom(int pid, bool anyThread) {
  std::error_code failure;
  const std::filesystem::path process = "/proc/" + std::to_string(pid);
  std::vector<std::filesystem::path> threads = {process};
  if (anyThread) {
    threads.clear();
    for (const auto& task : std::filesystem::directory_iterator(process / "task", failure))
      threads.push_back(task.path());
  }
  for (const std::filesystem::path& thread : threads) {
    std::ifstream wchan(thread / "wchan");
    std::string where;
    std::getline(wchan, where);
    // The names of the kernel's waits differ between versions (pipe_write, anon_pipe_write).
    if (where == "do_sys_poll" || where.find("pipe_write") != std::string::npos ||
        where.find("pipe_wait") != std::string::npos)
      return true;
  }
  return false;
}
}  // namespace

void Nap(long milliseconds) {
  struct timespec pause {
    milliseconds / 1000, (milliseconds % 1000) * 1000000L
  };
  nanosleep(&pause, nullptr);
}

void StartStalled(StalledRun& run, const std::string& dir,
                  const std::vector<std::string>& arguments,
                  const std::vector<EnvironmentChange>& environment, bool nonBlocking,
                  const std::string& program) {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  run.Read = ends[0];
  run.Write = ends[1];
  if (nonBlocking) fcntl(run.Write, F_SETFL, fcntl(run.Write, F_GETFL) | O_NONBLOCK);
  fcntl(run.Read, F_SETFL, fcntl(run.Read, F_GETFL) | O_NONBLOCK);  // the test's own end
  ExecArrays exec;
  PrepareExec(exec, program, arguments, ChildEnvironment(environment));
  run.Pid = fork();
  if (run.Pid < 0) throw std::runtime_error("fork failed");
  if (run.Pid == 0) {
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing < 0 || dup2(nothing, 0) != 0 || dup2(run.Write, 1) != 1 ||
        dup2(run.Write, 2) != 2 || chdir(dir.c_str()) != 0)
      _exit(127);
    ExecutePrepared(exec);
  }
}

bool AwaitFullPipe(const StalledRun& run, bool anyThread) {
  for (int waited = 0; waited < WaitLimitMilliseconds; waited += 10) {
    // The program widens the pipe as it starts, so its size is asked again each time. Full
    // means full to within the page being filled, or nearly full with the program asleep for
    // room: how many pages are left part-filled depends on the sizes of its writes.
    int queued = 0;
    const int size = fcntl(run.Read, F_GETPIPE_SZ);
    if (ioctl(run.Read, FIONREAD, &queued) == 0 && queued > 0 &&
        (queued + Page >= size ||
         (queued + 16 * Page >= size && AsleepWaitingForRoom(run.Pid, anyThread)))) {
      return true;
    }
    int status = 0;
    if (waitpid(run.Pid, &status, WNOHANG) == run.Pid) return false;  // ended meanwhile
    Nap(10);
  }
  return false;
}

void ReadUntilEnd(StalledRun& run) {
  char buffer[65536];
  bool ended = false;
  for (int waited = 0; waited < WaitLimitMilliseconds;) {
    const ssize_t got = read(run.Read, buffer, sizeof buffer);
    if (got > 0) {
      run.Output.append(buffer, static_cast<std::size_t>(got));
      continue;
    }
    if (ended) return;  // nothing left after the end
    int status = 0;
    if (waitpid(run.Pid, &status, WNOHANG) == run.Pid) {
      run.End = ChildEndOf(status);
      ended = true;
      continue;
    }
    struct pollfd ready {
      run.Read, POLLIN, 0
    };
    poll(&ready, 1, 10);
    waited += 10;
  }
  run.End = AwaitChild(run.Pid, 0);
}

bool StillNonBlocking(const StalledRun& run) {
  return (fcntl(run.Write, F_GETFL) & O_NONBLOCK) != 0;
}

void CloseEnds(StalledRun& run) {
  close(run.Read);
  close(run.Write);
  run.Read = run.Write = -1;
}

}  // namespace tolrep::testing
