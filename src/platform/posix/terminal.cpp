#include "platform/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace tolrep {

namespace {

constexpr int KeyWaitPauseMilliseconds = 300;
constexpr int BlockedWriteWaitMilliseconds = 5000;

// What the end-signal handler may touch: plain flags and bytes prepared before any signal.
volatile sig_atomic_t EndSignal = 0;
volatile sig_atomic_t RestoreBytesWanted = 0;
volatile sig_atomic_t KeyWaitSettingsChanged = 0;
struct termios KeyWaitSavedSettings;
constexpr char RestoreBytes[] = "\x1b[0m\x1b[?25h\r\n";

void WriteRestoreBytes() {
  std::size_t done = 0;
  while (done < sizeof RestoreBytes - 1) {
    const ssize_t written =
        write(STDOUT_FILENO, RestoreBytes + done, sizeof RestoreBytes - 1 - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    done += static_cast<std::size_t>(written);
  }
}

void OnEndSignal(int signal) {
  if (EndSignal == 0) {
    EndSignal = signal;
    return;
  }
  // A second end signal: the run did not get out in time, so put the terminal right and go.
  if (RestoreBytesWanted != 0) WriteRestoreBytes();
  if (KeyWaitSettingsChanged != 0) tcsetattr(STDIN_FILENO, TCSANOW, &KeyWaitSavedSettings);
  FinishBySignal(signal);
}

void PauseBriefly() {
  struct timespec pause {
    0, KeyWaitPauseMilliseconds * 1000000L
  };
  // An end signal cuts the pause short (nanosleep fails with EINTR); other interruptions
  // cannot happen, since no handler other than the end signals' is installed.
  nanosleep(&pause, nullptr);
}

}  // namespace

TerminalFacts ReadTerminalFacts() {
  TerminalFacts facts;
  facts.OutputIsTerminal = isatty(STDOUT_FILENO) == 1;
  facts.InputIsTerminal = isatty(STDIN_FILENO) == 1;
  if (const char* term = std::getenv("TERM")) {
    facts.TermSet = true;
    facts.Term = term;
  }
  const char* noColour = std::getenv("NO_COLOR");
  facts.NoColour = noColour != nullptr && noColour[0] != '\0';
  return facts;
}

ConsoleMode DecideConsoleMode(const TerminalFacts& facts) {
  ConsoleMode mode;
  mode.Smart =
      facts.OutputIsTerminal && facts.TermSet && !facts.Term.empty() && facts.Term != "dumb";
  mode.Colour = mode.Smart && !facts.NoColour;
  return mode;
}

bool KeyWaitWanted(const TerminalFacts& facts) {
  return facts.InputIsTerminal && facts.OutputIsTerminal;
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
  while (size > 0) {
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

long long MonotonicMilliseconds() {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void WaitForAnyKey() {
  PauseBriefly();
  if (EndSignal != 0) return;
  struct termios saved;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
  tcflush(STDIN_FILENO, TCIFLUSH);
  KeyWaitSavedSettings = saved;
  KeyWaitSettingsChanged = 1;
  struct termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0) {
    char key = 0;
    // Interrupted by an end signal (no SA_RESTART): return without a key.
    while (EndSignal == 0) {
      const ssize_t got = read(STDIN_FILENO, &key, 1);
      if (got < 0 && errno == EINTR) continue;
      break;
    }
    tcflush(STDIN_FILENO, TCIFLUSH);
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  KeyWaitSettingsChanged = 0;
}

void IgnoreBreakKeys() {
  signal(SIGINT, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
}

void WatchEndSignals() {
  RestoreBytesWanted = DecideConsoleMode(ReadTerminalFacts()).Smart ? 1 : 0;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = OnEndSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a key wait or pause is cut short
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

int EndSignalArrived() {
  return EndSignal;
}

void FinishBySignal(int signal) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  sigset_t unblock;
  sigemptyset(&unblock);
  sigaddset(&unblock, signal);
  sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
  raise(signal);
  _exit(128 + signal);
}

}  // namespace tolrep
