/*
 * Runs a program on a pseudo-terminal and plays the person in front of it. One loop reads what the
 * program sends, keeps it raw and feeds it to an emulator, and after each read or quiet spell
 * compares the emulated screen with the next key press and signal due. When the terminal closes or
 * time runs out, the child is awaited first, and then the screen, cursor and line settings are
 * copied into the result.
 */
#include "support/terminal_harness.h"

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fstream>
#include <optional>
#include <string>

#include "support/pty_label.h"

namespace tolrep {

namespace {

// The program's side of the terminal and the emulator its bytes are fed to.
struct Emulator {
  // The callback holds this object's address and looks up Master at each call, so it can be set
  // here although forkpty fills in Master only later.
  explicit Emulator(const TerminalRunOptions& options) : Screen(options.Rows, options.Columns) {
    // Answers the terminal gives (to status queries) go back to the program.
    Screen.Answer = [this](std::string_view bytes) {
      while (!bytes.empty()) {
        const ssize_t written = write(Master, bytes.data(), bytes.size());
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
      }
    };
  }
  VtScreen Screen;
  int Master = -1;
};

// Rows keep their trailing blanks and end in LF, so a text to wait for is found only if it stands
// within one row.
std::string ScreenText(const Emulator& emulator) {
  std::string text;
  for (int row = 1; row <= emulator.Screen.Rows; ++row)
    text += VtRowText(emulator.Screen, row) + '\n';
  return text;
}

using Clock = std::chrono::steady_clock;

// The first line of /proc/PID/FILE, empty when it cannot be read.
std::string ProcLine(pid_t pid, const char* file) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  std::getline(in, line);
  return line;
}

// A /proc file that cannot be read gives an empty line, which matches no state but Any.
bool InState(pid_t child, ProgramState state) {
  switch (state) {
    case ProgramState::Any:
      return true;
    case ProgramState::KeyWait: {
      const std::string call = ProcLine(child, "syscall");
      // The space after the number keeps call 7 from matching 72.
      return call.starts_with(std::to_string(SYS_poll) + " ") ||
             call.starts_with(std::to_string(SYS_ppoll) + " ");
    }
    case ProgramState::WriteHeld:
      // Asleep in write(1, ...): the system call's number, then its first argument.
      return ProcLine(child, "syscall").starts_with(std::to_string(SYS_write) + " 0x1 ");
    case ProgramState::Stopped: {
      // The state is the field after the command name, which stands in parentheses.
      const std::string stat = ProcLine(child, "stat");
      // The command name may hold parentheses itself, so the last one counts: in "12 (a) b) T 1"
      // the state is two characters after it.
      const std::size_t close = stat.rfind(')');
      return close != std::string::npos && stat.size() > close + 2 && stat[close + 2] == 'T';
    }
  }
  return true;
}

// Keys and signals whose text has appeared are sent, each once, keys after their delay.
void ActOnScreen(const Emulator& emulator, const TerminalRunOptions& options, pid_t child,
                 TerminalRun& run, std::optional<Clock::time_point>& keyDue,
                 std::optional<Clock::time_point>& signalDue) {
  // Spares building the screen text once nothing is left to send.
  if (run.KeysSent == options.Keys.size() && run.SignalsSent == options.Signals.size()) return;
  const std::string text = ScreenText(emulator);
  while (run.KeysSent < options.Keys.size()) {
    const KeyPress& press = options.Keys[run.KeysSent];
    // Text and state are checked only until the due time is set; after that the delay runs on even
    // if the text disappears. An empty text is found at once.
    if (!keyDue) {
      if (text.find(press.WhenText) == std::string::npos || !InState(child, press.When)) break;
      keyDue = Clock::now() + std::chrono::milliseconds(press.DelayMilliseconds);
    }
    // Stopping here keeps the order: a later press is not looked at before the earlier one has
    // gone.
    if (Clock::now() < *keyDue) break;
    if (write(emulator.Master, press.Keys.data(), press.Keys.size()) < 0) break;
    keyDue.reset();
    ++run.KeysSent;
  }
  // Signals have a queue and a due time of their own, so neither list waits for the other.
  while (run.SignalsSent < options.Signals.size()) {
    const SignalSend& send = options.Signals[run.SignalsSent];
    if (!signalDue) {
      if (text.find(send.WhenText) == std::string::npos || !InState(child, send.When)) break;
      signalDue = Clock::now() + std::chrono::milliseconds(send.DelayMilliseconds);
    }
    if (Clock::now() < *signalDue) break;
    kill(child, send.Signal);
    signalDue.reset();
    ++run.SignalsSent;
  }
}

void ReadScreen(const Emulator& emulator, const TerminalRunOptions& options, TerminalRun& run) {
  run.Cells.assign(static_cast<std::size_t>(options.Rows), {});
  run.Rows.assign(static_cast<std::size_t>(options.Rows), {});
  for (int row = 1; row <= options.Rows; ++row) {
    auto& cells = run.Cells[static_cast<std::size_t>(row - 1)];
    std::string& text = run.Rows[static_cast<std::size_t>(row - 1)];
    for (int column = 1; column <= options.Columns; ++column) {
      cells.push_back(VtCellAt(emulator.Screen, row, column));
      text += cells.back().Text;
    }
    // For a blank row the search gives npos, and adding 1 wraps to 0, so the whole row is erased.
    text.erase(text.find_last_not_of(' ') + 1);
  }
  run.CursorRow = VtCursorRow(emulator.Screen);
  run.CursorColumn = VtCursorColumn(emulator.Screen);
  run.CursorVisible = emulator.Screen.CursorVisible;
}

std::vector<EnvironmentChange> TerminalEnvironment(const TerminalRunOptions& options) {
  std::vector<EnvironmentChange> changes = {{"TERM", "xterm-256color"},
                                            {"NO_COLOR", std::nullopt},
                                            {"COLUMNS", std::nullopt},
                                            {"LINES", std::nullopt}};
  // The test's changes go last, so that they can override these defaults.
  changes.insert(changes.end(), options.Environment.begin(), options.Environment.end());
  return changes;
}

}  // namespace

TerminalRun RunInTerminal(const TerminalRunOptions& options) {
  testing::NotePseudoTerminal();
  TerminalRun run;
  Emulator emulator(options);

  const std::vector<std::string> environment = ChildEnvironment(TerminalEnvironment(options));
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(options.Rows);
  size.ws_col = static_cast<unsigned short>(options.Columns);
  const pid_t child = forkpty(&emulator.Master, nullptr, nullptr, &size);
  // Without a child the result keeps its defaults, with no Rows or Cells.
  if (child < 0) return run;
  if (child == 0)
    ExecuteChild(options.Program, options.Arguments, environment, options.WorkingDirectory);

  std::optional<Clock::time_point> keyDue;
  std::optional<Clock::time_point> signalDue;
  // Starts the delays of entries with an empty text before any output has come.
  ActOnScreen(emulator, options, child, run, keyDue, signalDue);
  char buffer[16384];
  const auto deadline = Clock::now() + std::chrono::milliseconds(options.TimeoutMilliseconds);
  bool timedOut = false;
  for (;;) {
    // Checked on every turn, so a program that never stops writing cannot outrun the limit.
    if (Clock::now() >= deadline) {
      timedOut = true;
      break;
    }
    struct pollfd ready {
      emulator.Master, POLLIN, 0
    };
    // The short wait lets delays run out and changes of state in /proc be noticed while the
    // program sends nothing.
    const int polled = poll(&ready, 1, 20);
    if (polled <= 0) {
      ActOnScreen(emulator, options, child, run, keyDue, signalDue);
      continue;
    }
    const ssize_t got = read(emulator.Master, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // EIO: the program and everything it started closed the terminal
    run.Raw.append(buffer, static_cast<std::size_t>(got));
    // The screen is brought up to date before the keys and signals are judged against it; answers
    // to status queries go back to the program during this call.
    Replay(emulator.Screen, std::string_view(buffer, static_cast<std::size_t>(got)));
    ActOnScreen(emulator, options, child, run, keyDue, signalDue);
  }
  // A run past the deadline gets no further time. One that closed the terminal may not have exited
  // yet, so it is given the full limit again.
  run.End = AwaitChild(child, timedOut ? 0 : options.TimeoutMilliseconds);
  run.End.TimedOut = run.End.TimedOut || timedOut;
  ReadScreen(emulator, options, run);
  struct termios settings;
  // The settings are asked for through the master side, so this must come before it is closed.
  if (tcgetattr(emulator.Master, &settings) == 0) {
    run.CanonicalAtEnd = (settings.c_lflag & ICANON) != 0;
    run.EchoAtEnd = (settings.c_lflag & ECHO) != 0;
    run.SignalKeysAtEnd = (settings.c_lflag & ISIG) != 0;
  }
  close(emulator.Master);
  return run;
}

// A row or column outside the grid throws: 0 becomes a huge index after the cast. The reference
// lives only as long as the run.
const TerminalCell& CellAt(const TerminalRun& run, int row, int column) {
  return run.Cells.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1));
}

std::string AsTerminalDelivers(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    // Every LF gets a CR, even one that has a CR already: "a\r\n" becomes "a\r\r\n".
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// In "abab" the text "ab" gives 2. As -1 is below every real position, a text never sent compares
// as earlier than one that was.
long LastSent(const std::string& raw, const std::string& text) {
  const std::size_t at = raw.rfind(text);
  return at == std::string::npos ? -1 : static_cast<long>(at);
}

}  // namespace tolrep
