#include "support/terminal_harness.h"

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <memory>
#include <optional>

#include "support/pty_label.h"

namespace tolrep {

namespace {

struct Emulator {
  VTerm* Terminal = nullptr;
  VTermScreen* Screen = nullptr;
  int Master = -1;
  bool CursorVisible = true;
};

int OnTerminalProperty(VTermProp property, VTermValue* value, void* user) {
  if (property == VTERM_PROP_CURSORVISIBLE)
    static_cast<Emulator*>(user)->CursorVisible = value->boolean != 0;
  return 1;
}

// Answers the terminal gives (to status queries) go back to the program.
void OnTerminalOutput(const char* bytes, size_t length, void* user) {
  const int master = static_cast<Emulator*>(user)->Master;
  while (length > 0) {
    const ssize_t written = write(master, bytes, length);
    if (written <= 0) return;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

void AppendUtf8(std::string& out, std::uint32_t point) {
  if (point < 0x80) {
    out += static_cast<char>(point);
  } else if (point < 0x800) {
    out += static_cast<char>(0xC0 | (point >> 6));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else if (point < 0x10000) {
    out += static_cast<char>(0xE0 | (point >> 12));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (point >> 18));
    out += static_cast<char>(0x80 | ((point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (point & 0x3F));
  }
}

int PaletteIndexOf(const Emulator& emulator, VTermColor colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour))
    return -1;
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  VTermState* state = vterm_obtain_state(emulator.Terminal);
  for (int index = 0; index < 16; ++index) {
    VTermColor entry;
    vterm_state_get_palette_color(state, index, &entry);
    vterm_state_convert_color_to_rgb(state, &entry);
    if (entry.rgb.red == colour.rgb.red && entry.rgb.green == colour.rgb.green &&
        entry.rgb.blue == colour.rgb.blue)
      return index;
  }
  return -2;
}

TerminalCell CellOf(const Emulator& emulator, int row, int column) {
  VTermScreenCell cell;
  TerminalCell result;
  if (vterm_screen_get_cell(emulator.Screen, VTermPos{row, column}, &cell) == 0) return result;
  if (cell.chars[0] != 0 && cell.chars[0] != static_cast<std::uint32_t>(-1)) {
    result.Text.clear();
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
      AppendUtf8(result.Text, cell.chars[i]);
  }
  result.Foreground = PaletteIndexOf(emulator, cell.fg, true);
  result.Background = PaletteIndexOf(emulator, cell.bg, false);
  result.Blink = cell.attrs.blink != 0;
  result.Bold = cell.attrs.bold != 0;
  return result;
}

std::string ScreenText(const Emulator& emulator, int rows, int columns) {
  std::string text;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) text += CellOf(emulator, row, column).Text;
    text += '\n';
  }
  return text;
}

using Clock = std::chrono::steady_clock;

// Keys and signals whose text has appeared are sent, each once, keys after their delay.
void ActOnScreen(const Emulator& emulator, const TerminalRunOptions& options, pid_t child,
                 TerminalRun& run, std::optional<Clock::time_point>& keyDue) {
  if (run.KeysSent == options.Keys.size() && run.SignalsSent == options.Signals.size()) return;
  const std::string text = ScreenText(emulator, options.Rows, options.Columns);
  while (run.KeysSent < options.Keys.size()) {
    const KeyPress& press = options.Keys[run.KeysSent];
    if (!keyDue) {
      if (text.find(press.WhenText) == std::string::npos) break;
      keyDue = Clock::now() + std::chrono::milliseconds(press.DelayMilliseconds);
    }
    if (Clock::now() < *keyDue) break;
    if (write(emulator.Master, press.Keys.data(), press.Keys.size()) < 0) break;
    keyDue.reset();
    ++run.KeysSent;
  }
  while (run.SignalsSent < options.Signals.size() &&
         text.find(options.Signals[run.SignalsSent].WhenText) != std::string::npos) {
    kill(child, options.Signals[run.SignalsSent].Signal);
    ++run.SignalsSent;
  }
}

void ReadScreen(const Emulator& emulator, const TerminalRunOptions& options, TerminalRun& run) {
  run.Cells.assign(static_cast<std::size_t>(options.Rows), {});
  run.Rows.assign(static_cast<std::size_t>(options.Rows), {});
  for (int row = 0; row < options.Rows; ++row) {
    auto& cells = run.Cells[static_cast<std::size_t>(row)];
    std::string& text = run.Rows[static_cast<std::size_t>(row)];
    for (int column = 0; column < options.Columns; ++column) {
      cells.push_back(CellOf(emulator, row, column));
      text += cells.back().Text;
    }
    text.erase(text.find_last_not_of(' ') + 1);
  }
  VTermPos cursor;
  vterm_state_get_cursorpos(vterm_obtain_state(emulator.Terminal), &cursor);
  run.CursorRow = cursor.row + 1;
  run.CursorColumn = cursor.col + 1;
  run.CursorVisible = emulator.CursorVisible;
}

std::vector<EnvironmentChange> TerminalEnvironment(const TerminalRunOptions& options) {
  std::vector<EnvironmentChange> changes = {{"TERM", "xterm-256color"},
                                            {"NO_COLOR", std::nullopt},
                                            {"COLUMNS", std::nullopt},
                                            {"LINES", std::nullopt}};
  changes.insert(changes.end(), options.Environment.begin(), options.Environment.end());
  return changes;
}

}  // namespace

TerminalRun RunInTerminal(const TerminalRunOptions& options) {
  testing::NotePseudoTerminal();
  TerminalRun run;
  Emulator emulator;
  std::unique_ptr<VTerm, void (*)(VTerm*)> terminal(vterm_new(options.Rows, options.Columns),
                                                    vterm_free);
  emulator.Terminal = terminal.get();
  vterm_set_utf8(emulator.Terminal, 1);
  emulator.Screen = vterm_obtain_screen(emulator.Terminal);
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = OnTerminalProperty;
  vterm_screen_set_callbacks(emulator.Screen, &callbacks, &emulator);
  vterm_screen_reset(emulator.Screen, 1);
  vterm_output_set_callback(emulator.Terminal, OnTerminalOutput, &emulator);

  const std::vector<std::string> environment = ChildEnvironment(TerminalEnvironment(options));
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(options.Rows);
  size.ws_col = static_cast<unsigned short>(options.Columns);
  const pid_t child = forkpty(&emulator.Master, nullptr, nullptr, &size);
  if (child < 0) return run;
  if (child == 0)
    ExecuteChild(options.Program, options.Arguments, environment, options.WorkingDirectory);

  std::optional<Clock::time_point> keyDue;
  ActOnScreen(emulator, options, child, run, keyDue);
  char buffer[16384];
  const auto deadline = Clock::now() + std::chrono::milliseconds(options.TimeoutMilliseconds);
  bool timedOut = false;
  for (;;) {
    if (Clock::now() >= deadline) {
      timedOut = true;
      break;
    }
    struct pollfd ready {
      emulator.Master, POLLIN, 0
    };
    const int polled = poll(&ready, 1, 20);
    if (polled <= 0) {
      ActOnScreen(emulator, options, child, run, keyDue);
      continue;
    }
    const ssize_t got = read(emulator.Master, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // EIO: the program and everything it started closed the terminal
    run.Raw.append(buffer, static_cast<std::size_t>(got));
    vterm_input_write(emulator.Terminal, buffer, static_cast<std::size_t>(got));
    ActOnScreen(emulator, options, child, run, keyDue);
  }
  run.End = AwaitChild(child, timedOut ? 0 : options.TimeoutMilliseconds);
  run.End.TimedOut = run.End.TimedOut || timedOut;
  vterm_screen_flush_damage(emulator.Screen);
  ReadScreen(emulator, options, run);
  struct termios settings;
  if (tcgetattr(emulator.Master, &settings) == 0) {
    run.CanonicalAtEnd = (settings.c_lflag & ICANON) != 0;
    run.EchoAtEnd = (settings.c_lflag & ECHO) != 0;
    run.SignalKeysAtEnd = (settings.c_lflag & ISIG) != 0;
  }
  close(emulator.Master);
  return run;
}

const TerminalCell& CellAt(const TerminalRun& run, int row, int column) {
  return run.Cells.at(static_cast<std::size_t>(row - 1)).at(static_cast<std::size_t>(column - 1));
}

std::string AsTerminalDelivers(const std::string& bytes) {
  std::string out;
  for (const char c : bytes) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace tolrep
