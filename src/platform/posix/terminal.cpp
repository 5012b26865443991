#include "platform/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/signals.h"
#include "platform/terminal_facts.h"

namespace tolrep {

namespace {

// The wait for room looks at the end signals this often, however a signal races the poll.
constexpr int RoomPollMilliseconds = 100;

// After an end signal only a terminal is still waited for: output that Ctrl-S holds back is
// let go and then drains. Nothing but its reader can make room in a pipe, so the run gives up
// the console there and ends.
bool StillWaitedForAfterEndSignal(int fd, bool& letGo) {
  if (isatty(fd) != 1) return false;
  if (!letGo) {
    LetHeldOutputGo(fd);
    letGo = true;
  }
  return true;
}

// Waits for room on fd after a write found none: a descriptor that whoever started the
// program made non-blocking, on a slow reader or a terminal held by Ctrl-S. It waits for as
// long as that takes, as a blocking write would. True when the next write may go on (room, or
// a reader gone or an error, which that write reports); false when an end signal ends the wait.
bool AwaitRoom(int fd, bool& letGo) {
  for (;;) {
    if (EndSignalArrived() != 0 && !StillWaitedForAfterEndSignal(fd, letGo)) return false;
    struct pollfd ready {
      fd, POLLOUT, 0
    };
    const int polled = poll(&ready, 1, RoomPollMilliseconds);
    if (polled > 0) return true;
    if (polled < 0 && errno != EINTR) return false;
  }
}

}  // namespace

bool StandardOutputIsTerminal() {
  return isatty(STDOUT_FILENO) == 1;
}

bool StandardInputIsTerminal() {
  return isatty(STDIN_FILENO) == 1;
}

ConsoleMode DecideConsoleMode(const TerminalFacts& facts) {
  ConsoleMode mode;
  mode.Smart =
      facts.OutputIsTerminal && facts.TermSet && !facts.Term.empty() && facts.Term != "dumb";
  mode.Colour = mode.Smart && !facts.NoColour;
  return mode;
}

TerminalSize QueryTerminalSize(int fd) {
  TerminalSize size;
  struct winsize window;
  if (ioctl(fd, TIOCGWINSZ, &window) == 0 && window.ws_row > 0 && window.ws_col > 0) {
    size.Rows = window.ws_row;
    size.Columns = window.ws_col;
  }
  return size;
}

bool WriteToTerminal(int fd, const char* data, std::size_t size) {
  bool letGo = false;
  while (size > 0) {
    // Output held back by Ctrl-S blocks the write until Ctrl-Q, and a pipe without room blocks
    // it until its reader reads. An end signal cuts such a write short; the held output is then
    // let go and the terminal written on, while a pipe or file is written no more (a blocking
    // write would wait again), so that the run can end in order.
    if (EndSignalArrived() != 0 && !StillWaitedForAfterEndSignal(fd, letGo)) return false;
    const ssize_t written = write(fd, data, size);
    if (written > 0) {
      data += written;
      size -= static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && AwaitRoom(fd, letGo)) {
      continue;
    }
    return false;
  }
  return true;
}

void LetHeldOutputGo(int fd) {
  // Restarting output only undoes a stop made by the same call, so the stop by Ctrl-S is taken
  // over first.
  tcflow(fd, TCOOFF);
  tcflow(fd, TCOON);
}

long long MonotonicMilliseconds() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace tolrep
