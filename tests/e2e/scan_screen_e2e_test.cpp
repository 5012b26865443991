// The final screen of whole runs on a pseudo-terminal at 80x25: where the counter, the error
// notice, the summary and the closing line stand, and in which colours.
#include <gtest/gtest.h>

#include <string>

#include "support/file_fixtures.h"
#include "support/fixed_clock.h"
#include "support/terminal_harness.h"

namespace tolrep {
namespace {

using testing::TempDir;
using testing::WriteWholeFile;

constexpr int Red = 1;  // VT palette order

// Each constant is one whole log line with its CRLF, so the number of constants a test joins is
// the line number the counter should end on. The times agree with each other: 21:30:00 plus the
// elapsed 00:03:01 gives 21:33:01.
const std::string Connect = "93-07-15  21:30:00  Connected with : ACME BBS\r\n";
const std::string Dial = "93-07-15  21:30:00  ++ At phone #  : 1-800-555-1212\r\n";
const std::string Elapsed = "93-07-15  21:33:01  Elapsed time   : 00:03:01\r\n";

// Runs on the fixed clock, so that the closing line's seconds do not hang on the real one.
TerminalRun RunOnLog(const TempDir& dir, const std::string& log) {
  WriteWholeFile(dir / "TELIX.USE", log);
  TerminalRunOptions options;
  options.Arguments = {"TELIX.USE", "REPORT.TXT"};
  options.WorkingDirectory = dir.Path;
  options.Environment = testing::FixedClockEnvironment();
  return RunInTerminal(options);
}

// Row and column count from 1 as on the screen, while Rows is indexed from 0, so row 9 is read
// from Rows[8]. Only the cells under the text are checked, and whatever follows it on the row is
// ignored. A foreground of -1 stands for the default colour.
void ExpectColours(const TerminalRun& run, int row, const std::string& text, int foreground,
                   bool blink) {
  SCOPED_TRACE("row " + std::to_string(row));
  ASSERT_GE(run.Rows.size(), static_cast<std::size_t>(row));
  EXPECT_EQ(run.Rows[static_cast<std::size_t>(row - 1)].substr(0, text.size()), text);
  for (int column = 1; column <= static_cast<int>(text.size()); ++column) {
    const TerminalCell& cell = CellAt(run, row, column);
    EXPECT_EQ(cell.Foreground, foreground) << "column " << column;
    EXPECT_EQ(cell.Blink, blink) << "column " << column;
  }
}

// The cursor must rest at the start of the row right below the closing line: 11 when that line is
// on row 10.
void ExpectCleanEnd(const TerminalRun& run, int cursorRow) {
  ASSERT_FALSE(run.End.TimedOut);
  EXPECT_TRUE(run.End.Exited);
  EXPECT_EQ(run.End.ExitStatus, 0);
  EXPECT_TRUE(run.CursorVisible);
  EXPECT_EQ(run.CursorRow, cursorRow);
  EXPECT_EQ(run.CursorColumn, 1);
  // Nothing blinks or is coloured after the end: the shell prompt starts in default colours.
  const std::string tail = run.Raw.substr(run.Raw.rfind("\x1b["));
  // The last escape sequence must be the six characters that show the cursor, so a colour change
  // sent after it fails here.
  EXPECT_EQ(tail.substr(0, 6), "\x1b[?25h");
}

TEST(ScanScreen, CleanLogShowsSummaryAndClosingLineInLightGrey) {
  TempDir dir;
  const TerminalRun run = RunOnLog(dir, Connect + Dial + Elapsed);
  ExpectCleanEnd(run, 11);
  EXPECT_EQ(run.Rows[5], "Reading TELIX.USE");
  EXPECT_EQ(run.Rows[6], "");
  EXPECT_EQ(run.Rows[7], "Analyzing Line Number: 3");
  ExpectColours(run, 9, "No Apparent Errors Detected.", -1, false);
  ExpectColours(run, 10, "REPORT.TXT Compiled In 0 Seconds!", -1, false);
}

TEST(ScanScreen, LastCallWithoutDurationLeavesNoticeSummaryAndClosingLineBlinkingRed) {
  TempDir dir;
  // The second Dial has no Elapsed after it. The notice stays on row 9, which pushes the summary,
  // the closing line and the cursor one row lower than after a clean log.
  const TerminalRun run = RunOnLog(dir, Connect + Dial + Elapsed + Dial);
  ExpectCleanEnd(run, 12);
  EXPECT_EQ(run.Rows[7], "Analyzing Line Number: 4");
  ExpectColours(run, 9, "Error(s) Detected In Log File", Red, true);
  ExpectColours(run, 10, "1 Or More Possible Errors In Log File!", Red, true);
  ExpectColours(run, 11, "REPORT.TXT Compiled In 0 Seconds!", Red, true);
}

TEST(ScanScreen, ErrorFollowedByMoreLinesPutsTheSummaryOverTheNoticeInLightGrey) {
  TempDir dir;
  const TerminalRun run = RunOnLog(dir, Dial + Connect + Dial + Elapsed);
  ExpectCleanEnd(run, 11);
  EXPECT_EQ(run.Rows[7], "Analyzing Line Number: 4");
  // This compares the whole row, unlike the prefix check below, so nothing of the overwritten
  // notice may remain behind the summary.
  EXPECT_EQ(run.Rows[8], "1 Or More Possible Errors In Log File!");
  ExpectColours(run, 9, "1 Or More Possible Errors In Log File!", -1, false);
  ExpectColours(run, 10, "REPORT.TXT Compiled In 0 Seconds!", -1, false);
}

TEST(ScanScreen, EmptyLogShowsTheSummaryOnRowNine) {
  TempDir dir;
  const TerminalRun run = RunOnLog(dir, "");
  ExpectCleanEnd(run, 11);
  // With no line read, the label stands without a number, yet the rows below are laid out as for a
  // clean log.
  EXPECT_EQ(run.Rows[7], "Analyzing Line Number:");
  ExpectColours(run, 9, "No Apparent Errors Detected.", -1, false);
  ExpectColours(run, 10, "REPORT.TXT Compiled In 0 Seconds!", -1, false);
}

}  // namespace
}  // namespace tolrep
