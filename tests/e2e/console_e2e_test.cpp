// The console as a person sees it: the built program on a pseudo-terminal, on a dumb
// terminal and with its output in a pipe.
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <regex>
#include <string>

#include "support/file_fixtures.h"
#include "support/generated_log.h"
#include "support/piped_run.h"
#include "support/terminal_checks.h"
#include "support/terminal_harness.h"
#include "support/usage_text.h"

namespace tolrep {
namespace {

using testing::TempDir;
using testing::UsageRows;
using testing::WriteWholeFile;

// Every SGR sequence sent, with its parameters.
std::vector<std::string> SgrParameters(const std::string& raw) {
  std::vector<std::string> found;
  const std::regex sgr("\x1b\\[([0-9;]*)m");
  for (auto it = std::sregex_iterator(raw.begin(), raw.end(), sgr); it != std::sregex_iterator();
       ++it)
    found.push_back((*it)[1].str());
  return found;
}

void ExpectBannerAndUsage(const TerminalRun& run, std::size_t width) {
  ASSERT_GE(run.Rows.size(), 11u);
  EXPECT_EQ(run.Rows[0], "");
  EXPECT_EQ(run.Rows[1], "TOLREP For Telix");
  EXPECT_NE(run.Rows[2], "");
  EXPECT_NE(run.Rows[3], "");
  EXPECT_LE(run.Rows[2].size(), width);
  EXPECT_LE(run.Rows[3].size(), width);
  EXPECT_EQ(run.Rows[4], "");
  for (std::size_t i = 0; i < UsageRows().size(); ++i) {
    SCOPED_TRACE("usage row " + std::to_string(i + 6));
    EXPECT_EQ(run.Rows[5 + i], UsageRows()[i].substr(0, width));
  }
  for (std::size_t row = 10; row < run.Rows.size(); ++row) EXPECT_EQ(run.Rows[row], "") << row;
}

TEST(ConsoleOnTerminal, NoArgumentsShowBannerAndUsageAndRestoreTheTerminal) {
  const TerminalRun run = RunInTerminal({});
  ASSERT_FALSE(run.End.TimedOut);
  EXPECT_TRUE(run.End.Exited);
  EXPECT_EQ(run.End.ExitStatus, 0);
  ExpectBannerAndUsage(run, 80);
  for (int column = 1; column <= 16; ++column) {
    const TerminalCell& cell = CellAt(run, 2, column);
    EXPECT_EQ(cell.Foreground, -1) << column;
    EXPECT_EQ(cell.Background, -1) << column;
    EXPECT_FALSE(cell.Blink) << column;
  }

  // Cursor hidden before anything is drawn, shown again at the end, below the last line.
  const std::size_t hidden = run.Raw.find("\x1b[?25l");
  ASSERT_NE(hidden, std::string::npos);
  EXPECT_LT(hidden, run.Raw.find("TOLREP"));
  EXPECT_TRUE(run.CursorVisible);
  EXPECT_EQ(run.CursorRow, 11);
  EXPECT_EQ(run.CursorColumn, 1);
  const std::string tail =
      run.Raw.substr(run.Raw.size() - std::min<std::size_t>(run.Raw.size(), 32));
  const std::size_t reset = tail.find("\x1b[0m");
  ASSERT_NE(reset, std::string::npos);
  EXPECT_LT(reset, tail.rfind("\x1b[?25h"));
  EXPECT_TRUE(tail.ends_with("\x1b[?25h"));
}

TEST(ConsoleOnTerminal, SmallTerminalsAreNeitherGarbledNorScrolled) {
  struct Case {
    int Rows, Columns;
  };
  for (const Case size : {Case{24, 80}, Case{25, 60}, Case{24, 60}, Case{50, 132}}) {
    SCOPED_TRACE(std::to_string(size.Rows) + "x" + std::to_string(size.Columns));
    TerminalRunOptions options;
    options.Rows = size.Rows;
    options.Columns = size.Columns;
    const TerminalRun run = RunInTerminal(options);
    ASSERT_FALSE(run.End.TimedOut);
    EXPECT_EQ(run.End.ExitStatus, 0);
    ExpectBannerAndUsage(run, static_cast<std::size_t>(std::min(size.Columns, 80)));
    EXPECT_TRUE(run.CursorVisible);
    EXPECT_EQ(run.CursorRow, 11);
    EXPECT_EQ(run.CursorColumn, 1);
  }
}

TEST(ConsoleOnTerminal, NoColourSendsNoColourSequences) {
  for (const char* value : {"1", "yes"}) {
    SCOPED_TRACE(std::string("NO_COLOR=") + value);
    TerminalRunOptions options;
    options.Environment = {{"NO_COLOR", value}};
    const TerminalRun run = RunInTerminal(options);
    EXPECT_EQ(run.End.ExitStatus, 0);
    ExpectBannerAndUsage(run, 80);
    for (const std::string& parameters : SgrParameters(run.Raw))
      EXPECT_TRUE(parameters.empty() || parameters == "0") << parameters;
    EXPECT_TRUE(run.CursorVisible);
  }
}

TEST(ConsoleOnTerminal, DumbOrUnsetTermGivesThePlainBytesOfRedirectedOutput) {
  const PipedRun piped = RunPiped({});
  ASSERT_TRUE(piped.End.Exited);
  EXPECT_EQ(piped.End.ExitStatus, 0);
  EXPECT_EQ(piped.Output.find('\x1b'), std::string::npos);
  EXPECT_TRUE(piped.Output.starts_with("\r\nTOLREP For Telix\r\n"));
  EXPECT_TRUE(piped.Output.ends_with("\r\n\r\n" + testing::UsageText()));

  for (const std::optional<std::string>& term :
       {std::optional<std::string>("dumb"), std::optional<std::string>(""),
        std::optional<std::string>()}) {
    SCOPED_TRACE("TERM=" + term.value_or("(unset)"));
    TerminalRunOptions options;
    options.Environment = {{"TERM", term}};
    const TerminalRun run = RunInTerminal(options);
    EXPECT_EQ(run.End.ExitStatus, 0);
    EXPECT_EQ(run.Raw.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.Raw, AsTerminalDelivers(piped.Output));
    ExpectBannerAndUsage(run, 80);
  }
}

// A failure on a terminal waits for a key in raw mode: Ctrl-C is just a key, it is not echoed,
// and the terminal's settings, cursor and colours are back afterwards.
TEST(ConsoleOnTerminal, FailureWaitsForOneKeyAndRestoresTheTerminal) {
  const TempDir directory;
  WriteWholeFile(directory / "TELIX.USE", "");
  for (const std::string key : {"x", "\x03"}) {
    SCOPED_TRACE(key == "x" ? "key x" : "key Ctrl-C");
    TerminalRunOptions options;
    options.WorkingDirectory = directory.Path;
    options.Arguments = {"TELIX.USE", "no-such-directory/OUT.TXT"};
    options.Keys = {{"Hit any key to return to system", key, 0, ProgramState::KeyWait}};
    options.TimeoutMilliseconds = 10000;
    const TerminalRun run = RunInTerminal(options);
    ASSERT_FALSE(run.End.TimedOut);
    EXPECT_EQ(run.KeysSent, 1u);
    EXPECT_TRUE(run.End.Exited);
    EXPECT_EQ(run.End.ExitStatus, 255);
    int waitRow = -1;
    for (std::size_t row = 0; row < run.Rows.size(); ++row)
      if (run.Rows[row] == "Hit any key to return to system") waitRow = static_cast<int>(row);
    ASSERT_GE(waitRow, 2);
    EXPECT_NE(
        run.Rows[static_cast<std::size_t>(waitRow - 2)].find(" in module TOLREP   at address "),
        std::string::npos);
    EXPECT_EQ(run.Rows[static_cast<std::size_t>(waitRow - 1)], "");
    EXPECT_EQ(run.Rows[static_cast<std::size_t>(waitRow + 1)], "");
    EXPECT_EQ(run.CursorRow, waitRow + 2);
    EXPECT_TRUE(run.CursorVisible);
    EXPECT_TRUE(run.CanonicalAtEnd);
    EXPECT_TRUE(run.EchoAtEnd);
    EXPECT_TRUE(run.SignalKeysAtEnd);
    EXPECT_TRUE(run.Raw.ends_with("\x1b[?25h"));
  }
}

TEST(ConsoleOnTerminal, EndSignalDuringTheKeyWaitEndsByThatSignalWithTheTerminalRestored) {
  const TempDir directory;
  WriteWholeFile(directory / "TELIX.USE", "");
  for (const int signal : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal));
    TerminalRunOptions options;
    options.WorkingDirectory = directory.Path;
    options.Arguments = {"TELIX.USE", "no-such-directory/OUT.TXT"};
    options.Signals = {{"Hit any key to return to system", signal, 0, ProgramState::KeyWait}};
    options.TimeoutMilliseconds = 10000;
    const TerminalRun run = RunInTerminal(options);
    ASSERT_FALSE(run.End.TimedOut);
    testing::ExpectEndedBySignalWithTerminalBack(run, signal);
    EXPECT_NE(run.Raw.rfind("\x1b[0m"), std::string::npos);
  }
}

// Output held back by Ctrl-S blocks every write to the terminal: an end signal (or two) must
// still end the run, with the terminal put back, and not wait for Ctrl-Q.
TEST(ConsoleOnTerminal, EndSignalWhileOutputIsHeldByCtrlSEndsTheRun) {
  const TempDir directory;
  WriteWholeFile(directory / "TELIX.USE", testing::GeneratedLog(200));
  for (const int signals : {1, 2}) {
    SCOPED_TRACE(std::to_string(signals) + " SIGTERM");
    TerminalRunOptions options;
    options.WorkingDirectory = directory.Path;
    options.Arguments = {"TELIX.USE", "OUT.TXT"};
    options.Keys = {{"", "\x13", 0}};  // Ctrl-S before the first screen is drawn
    options.Signals = {{"", SIGTERM, 0, ProgramState::WriteHeld}};
    if (signals == 2) options.Signals.push_back({"", SIGTERM, 0});
    options.TimeoutMilliseconds = 10000;
    const TerminalRun run = RunInTerminal(options);
    ASSERT_FALSE(run.End.TimedOut);
    testing::ExpectEndedBySignalWithTerminalBack(run, SIGTERM);
  }
}

// ... and a stop sent by kill stops it, and a continue lets it finish.
TEST(ConsoleOnTerminal, StopWhileOutputIsHeldByCtrlSStopsAndTheRunFinishesAfterAContinue) {
  const TempDir directory;
  WriteWholeFile(directory / "TELIX.USE", testing::GeneratedLog(200));
  TerminalRunOptions options;
  options.WorkingDirectory = directory.Path;
  options.Arguments = {"TELIX.USE", "OUT.TXT"};
  options.Keys = {{"", "\x13", 0}};
  options.Signals = {{"", SIGTSTP, 0, ProgramState::WriteHeld},
                     {"", SIGCONT, 0, ProgramState::Stopped}};
  options.TimeoutMilliseconds = 10000;
  const TerminalRun run = RunInTerminal(options);
  ASSERT_FALSE(run.End.TimedOut);
  EXPECT_EQ(run.End.ExitStatus, 0);
  EXPECT_EQ(run.Rows[7], "Analyzing Line Number: 800");
  EXPECT_TRUE(run.Rows[9].starts_with("OUT.TXT Compiled In ")) << run.Rows[9];
  EXPECT_TRUE(run.CursorVisible);
  EXPECT_TRUE(run.EchoAtEnd);
}

// A log whose last call has no duration: the notice, the summary and the closing line are
// all blinking red; the shell prompt must not inherit that.
const char* const LogEndingInACallWithoutDuration =
    "93-07-02  19:13:02  Connected with : ACME BBS\r\n"
    "93-07-02  19:13:02  ++ At phone #  : 1-800-555-1212\r\n";

TEST(ConsoleOnTerminal, BlinkingRedNoticeIsDrawnAndResetBeforeExit) {
  const TempDir directory;
  WriteWholeFile(directory / "TELIX.USE", LogEndingInACallWithoutDuration);
  for (const bool colour : {true, false}) {
    SCOPED_TRACE(colour ? "colour" : "NO_COLOR");
    TerminalRunOptions options;
    options.WorkingDirectory = directory.Path;
    options.Arguments = {"TELIX.USE", "OUT.TXT"};
    if (!colour) options.Environment = {{"NO_COLOR", "1"}};
    const TerminalRun run = RunInTerminal(options);
    ASSERT_FALSE(run.End.TimedOut);
    EXPECT_EQ(run.End.ExitStatus, 0);
    EXPECT_EQ(run.Rows[7].substr(0, 23), "Analyzing Line Number: ");
    EXPECT_EQ(run.Rows[8], "Error(s) Detected In Log File");
    EXPECT_TRUE(run.Rows[10].starts_with("OUT.TXT Compiled In ")) << run.Rows[10];
    for (const int row : {9, 10, 11}) {
      for (const int column : {1, 5}) {
        SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(column));
        const TerminalCell& cell = CellAt(run, row, column);
        EXPECT_EQ(cell.Foreground, colour ? 1 : -1);  // VT red is PC colour 4
        EXPECT_EQ(cell.Background, -1);
        EXPECT_EQ(cell.Blink, colour);
      }
    }
    EXPECT_EQ(CellAt(run, 8, 1).Foreground, -1);
    EXPECT_FALSE(CellAt(run, 8, 1).Blink);
    EXPECT_EQ(run.CursorRow, 12);
    EXPECT_TRUE(run.CursorVisible);
    if (!colour) {
      for (const std::string& parameters : SgrParameters(run.Raw))
        EXPECT_TRUE(parameters.empty() || parameters == "0") << parameters;
    }
    // The last SGR sent is a plain reset, so the prompt comes in the terminal's own colours.
    const std::vector<std::string> sgr = SgrParameters(run.Raw);
    ASSERT_FALSE(sgr.empty());
    EXPECT_EQ(sgr.back(), "0");
  }
}

// Names typed on the command line reach the screen as code page 437 glyphs: 9Bh, which some
// terminals take as an 8-bit control sequence introducer, is the cent sign, and E9h is theta.
TEST(ConsoleOnTerminal, BytesOfAFileNameAreShownAsGlyphsNotSentRaw) {
  const TempDir directory;
  TerminalRunOptions options;
  options.WorkingDirectory = directory.Path;
  options.Arguments = {
      "A\x9b"
      "31mB\xe9.USE",
      "OUT.TXT"};
  const TerminalRun run = RunInTerminal(options);
  ASSERT_FALSE(run.End.TimedOut);
  EXPECT_EQ(run.End.ExitStatus, 0);
  EXPECT_EQ(run.Rows[5],
            "A\u00A2"
            "31MB\u0398.USE Not Found!");
  EXPECT_EQ(run.Raw.find("A\x9b"), std::string::npos);
  EXPECT_NE(run.Raw.find("A\u00A2"
                         "31MB\u0398.USE"),
            std::string::npos);
}

}  // namespace
}  // namespace tolrep
