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
constexpr int BlockedWriteWaitMilliseconds = 5000;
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
    // Output held back by Ctrl-S blocks the write until Ctrl-Q. An end signal cuts the write
    // short; the held output is then let go, so that the run can end in order.
    if (!letGo && EndSignalArrived() != 0) {
      LetHeldOutputGo(fd);
      letGo = true;
    }
    const ssize_t written = write(fd, data, size);
    if (written > 0) {
      data += written;
      size -= static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Output opened non-blocking by someone else: wait for room, but not for ever.
      struct pollfd ready {
        fd, POLLOUT, 0
      };
      if (poll(&ready, 1, BlockedWriteWaitMilliseconds) > 0) continue;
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
