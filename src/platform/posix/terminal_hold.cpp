// Holding the terminal: its settings while the console is drawn and during the key wait, and
// the handlers of the signals that stop, continue or end the program meanwhile. A handler only
// reads flags and settings prepared beforehand, writes prepared bytes and makes
// async-signal-safe calls; the run changes what the handlers read only with those signals
// blocked.
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/signals.h"
#include "platform/terminal.h"
#include "platform/terminal_facts.h"

namespace tolrep {

namespace {

constexpr int KeyWaitPauseMilliseconds = 300;
constexpr int KeyPollMilliseconds = 100;

constexpr int EndSignals[] = {SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2,
                              SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU};
// Ctrl-Z, and reading or changing the terminal from the background.
constexpr int StopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

// Terminal settings of ours laid over the ones found. They are in force only while the
// program runs in the foreground: a stop puts the found ones back, a continue ours again.
struct SettingsLayer {
  int Fd = -1;
  struct termios Found {};
  struct termios Ours {};
  volatile sig_atomic_t Wanted = 0;   // ours belong in force while the program runs
  volatile sig_atomic_t Applied = 0;  // ours are in force now
};

volatile sig_atomic_t EndSignal = 0;
volatile sig_atomic_t RestoreBytesWanted = 0;  // the console may hide the cursor and colour
volatile sig_atomic_t ContinueCount = 0;
sig_atomic_t ContinuesSeen = 0;  // by TerminalResumed
bool StopHandlersInstalled = false;
SettingsLayer Drawing;  // echo off while the console is drawn; wanted while the terminal is held
SettingsLayer KeyWait;  // raw during the key wait
constexpr char RestoreBytes[] = "\x1b[0m\x1b[?25h\r\n";

void WriteRestoreBytes() {
  // On the way out after an end signal, output held back by Ctrl-S is let go first (the bytes
  // would wait for Ctrl-Q, and a second end signal is blocked while they are written); a
  // terminal without room, also one handed over non-blocking, is waited for.
  const int savedErrno = errno;
  WriteToTerminal(STDOUT_FILENO, RestoreBytes, sizeof RestoreBytes - 1);
  errno = savedErrno;
}

// True unless another process group has the terminal; a terminal that is not the program's
// controlling terminal has no job control, so the program counts as in its foreground.
bool InForeground(int fd) {
  const pid_t group = tcgetpgrp(fd);
  return group == -1 || group == getpgrp();
}

void ApplyLayer(SettingsLayer& layer) {
  if (layer.Wanted == 0 || layer.Applied != 0 || !InForeground(layer.Fd)) return;
  if (tcsetattr(layer.Fd, TCSANOW, &layer.Ours) == 0) layer.Applied = 1;
}

void PutLayerBack(SettingsLayer& layer) {
  if (layer.Applied == 0) return;
  tcsetattr(layer.Fd, TCSANOW, &layer.Found);
  layer.Applied = 0;
}

// The key wait's layer lies over the drawing's, so it comes off first and goes on last.
void PutSettingsBack() {
  PutLayerBack(KeyWait);
  PutLayerBack(Drawing);
}

void TakeTerminalAgain() {
  ContinueCount = ContinueCount + 1;
  ApplyLayer(Drawing);
  ApplyLayer(KeyWait);
}

sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : EndSignals) sigaddset(&set, signal);
  for (const int signal : StopSignals) sigaddset(&set, signal);
  sigaddset(&set, SIGCONT);
  return set;
}

// Blocks the handled signals, so that the run can change what the handlers read; returns the
// mask it replaced, which RestoreSignalMask puts back on every way out of that change.
sigset_t BlockHandledSignals() {
  const sigset_t handled = HandledSignals();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &handled, &previous);
  return previous;
}

// Puts back the mask BlockHandledSignals returned.
void RestoreSignalMask(const sigset_t& mask) {
  sigprocmask(SIG_SETMASK, &mask, nullptr);
}

// Installs handler for signal unless the program was started with it ignored (nohup, a
// shell without job control): that choice of whoever started it stays.
void Catch(int signal, void (*handler)(int), int flags) {
  struct sigaction previous;
  if (sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) return;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  action.sa_mask = HandledSignals();
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

void OnEndSignal(int signal) {
  if (EndSignal == 0) {
    EndSignal = signal;
    return;
  }
  // A second end signal: the run did not get out in time, so put the terminal right and go.
  if (RestoreBytesWanted != 0) WriteRestoreBytes();
  PutSettingsBack();
  FinishBySignal(signal);
}

// The terminal put back, then a stop by the signal's own default action, so that the shell
// reports the stop as usual. On continuing the terminal is taken again; the console is drawn
// whole at its next drawing.
void OnStopSignal(int signal) {
  const int savedErrno = errno;
  if (Drawing.Wanted != 0 && RestoreBytesWanted != 0) {
    // A typed Ctrl-Z lets go output that Ctrl-S holds back; a stop sent by kill must not wait
    // for Ctrl-Q either.
    LetHeldOutputGo(STDOUT_FILENO);
    WriteRestoreBytes();
  }
  PutSettingsBack();
  struct sigaction standard;
  struct sigaction ours;
  std::memset(&standard, 0, sizeof standard);
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, &ours);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  raise(signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);  // stopped here until continued
  sigprocmask(SIG_BLOCK, &only, nullptr);
  sigaction(signal, &ours, nullptr);
  // Continued, or never stopped: the kernel does not stop an orphaned process group.
  TakeTerminalAgain();
  errno = savedErrno;
}

void OnContinue(int) {
  const int savedErrno = errno;
  TakeTerminalAgain();
  errno = savedErrno;
}

void PauseBriefly() {
  struct timespec pause {
    0, KeyWaitPauseMilliseconds * 1000000L
  };
  // An end signal or a stop and continue cuts the pause short.
  nanosleep(&pause, nullptr);
}

}  // namespace

void IgnoreBreakKeys() {
  signal(SIGINT, SIG_IGN);
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);  // a file size limit fails the write (EFBIG) instead
}

void WatchEndSignals() {
  RestoreBytesWanted = DecideConsoleMode(ReadTerminalFacts()).Smart ? 1 : 0;
  // No SA_RESTART: a key wait or pause is cut short.
  for (const int signal : EndSignals) Catch(signal, OnEndSignal, 0);
}

void WatchBreakKeys() {
  Catch(SIGINT, OnEndSignal, 0);
}

void WatchBrokenPipes() { Catch(SIGPIPE, OnEndSignal, 0); }

int EndSignalArrived() {
  return EndSignal;
}

void FinishBySignal(int signal) {
  // The run has ended in order (or put the terminal right): a core image would show nothing.
  struct rlimit noCore {
    0, 0
  };
  setrlimit(RLIMIT_CORE, &noCore);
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

void HoldTerminal(int fd) {
  struct termios found;
  if (tcgetattr(fd, &found) != 0) return;
  if (!StopHandlersInstalled) {
    // Restarting calls: a stop and continue is no failure of whatever was under way.
    for (const int signal : StopSignals) Catch(signal, OnStopSignal, SA_RESTART);
    Catch(SIGCONT, OnContinue, SA_RESTART);
    StopHandlersInstalled = true;
  }
  const sigset_t mask = BlockHandledSignals();
  if (Drawing.Applied != 0) {  // held already
    RestoreSignalMask(mask);
    return;
  }
  Drawing.Fd = fd;
  Drawing.Found = found;
  Drawing.Ours = found;
  Drawing.Ours.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL);
  Drawing.Wanted = 1;
  ContinuesSeen = ContinueCount;
  ApplyLayer(Drawing);
  RestoreSignalMask(mask);
}

void ReleaseTerminal() {
  const sigset_t mask = BlockHandledSignals();
  PutLayerBack(Drawing);
  Drawing.Wanted = 0;
  RestoreSignalMask(mask);
}

void PutTerminalBack() {
  const sigset_t mask = BlockHandledSignals();
  if (RestoreBytesWanted != 0) WriteRestoreBytes();
  PutSettingsBack();
  Drawing.Wanted = 0;
  KeyWait.Wanted = 0;
  RestoreSignalMask(mask);
}

bool TerminalResumed() {
  if (Drawing.Wanted == 0) return false;
  const sig_atomic_t count = ContinueCount;
  if (count == ContinuesSeen) return false;
  ContinuesSeen = count;
  return true;
}

bool WaitForAnyKey() {
  const sig_atomic_t continues = ContinueCount;
  PauseBriefly();
  if (EndSignal != 0) return true;
  struct termios found;
  if (tcgetattr(STDIN_FILENO, &found) != 0) return true;
  // From the background this stops the program (SIGTTOU), with the terminal put back.
  tcflush(STDIN_FILENO, TCIFLUSH);
  struct termios raw = found;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  const sigset_t waitMask = BlockHandledSignals();
  KeyWait.Fd = STDIN_FILENO;
  KeyWait.Found = found;
  KeyWait.Ours = raw;
  KeyWait.Wanted = 1;
  ApplyLayer(KeyWait);
  RestoreSignalMask(waitMask);
  bool over = true;
  while (EndSignal == 0) {
    if (ContinueCount != continues) {
      over = false;
      break;
    }
    struct pollfd ready {
      STDIN_FILENO, POLLIN, 0
    };
    const int polled = poll(&ready, 1, KeyPollMilliseconds);
    if (polled == 0 || (polled < 0 && errno == EINTR)) continue;
    if (polled < 0) break;
    char key = 0;
    const ssize_t got = read(STDIN_FILENO, &key, 1);
    // A key that another reader of the terminal took first leaves nothing to read on input
    // handed over non-blocking: the wait goes on.
    if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    break;  // a key, the end of input or an error: the wait is over
  }
  tcflush(STDIN_FILENO, TCIFLUSH);
  const sigset_t endMask = BlockHandledSignals();
  PutLayerBack(KeyWait);
  KeyWait.Wanted = 0;
  RestoreSignalMask(endMask);
  return over;
}

}  // namespace tolrep
