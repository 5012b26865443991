/*
 * Runs ScanLog on logs built in the tests and checks the report, the console output, the line
 * count and the failure message it leaves. Scan writes the bytes to a temporary log file, runs the
 * scan with memory files as report and console, and gathers the results. ExpectedReport sends the
 * expected rows and totals through the same report writers, so a comparison with it checks the
 * values and their order, while a change of layout moves both sides alike. The last test checks
 * SystemNameOf by itself.
 */
#include "analysis/scan_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "output/report_layout.h"
#include "support/file_fixtures.h"
#include "text/run_end.h"

namespace tolrep {
namespace {

using testing::MemoryFile;
using testing::ReadBackFile;
using testing::TempDir;
using testing::WriteWholeFile;

// The texts must match what the scan hands to WriteReportRow to the character, padding included: "
// 9:30 PM" and " 4" keep their leading blanks. A call without a duration has an empty Charged and
// "*Log Err*" as Actual.
struct Row {
  std::int64_t Call;
  const char *Date, *System, *Number, *Time, *Charged, *Actual;
};

// Hours, Minutes and Seconds add up the actual time, while Charged adds up minutes already rounded
// up for each call. Two calls of 35 seconds therefore give 0, 1, 10 and a Charged of 2.
struct Totals {
  std::int64_t Hours, Minutes, Seconds, Charged;
};

struct ScanResult {
  std::string Report;   // from the column header on (the title carries today's date)
  std::string Console;  // plain console bytes
  std::int64_t LineCount = 0;
  std::string Failure;  // message of a failure, empty when the scan ended normally
};

// A report without the column header comes back whole, so a failed comparison shows what was
// written instead of an empty string.
std::string AfterTitles(const std::string& report) {
  const auto header = report.find("    Date");
  return header == std::string::npos ? report : report.substr(header);
}

ScanResult Scan(const std::string& logBytes) {
  TempDir dir;
  WriteWholeFile(dir / "TELIX.USE", logBytes);
  LogChannel log;
  OpenLog(log, dir / "TELIX.USE");
  Console console;
  console.Fd = MemoryFile();
  StartConsole(console, ConsoleMode{});
  ReportChannel report;
  const int reportFd = MemoryFile();
  // The report gets a duplicate descriptor, so reportFd is still open for the read-back after
  // CloseReport.
  OpenReport(report, dup(reportFd));
  LineCounter counter;
  ScanResult result;
  // Only a RunFailure is turned into a result. The code after the catch runs in both cases, so a
  // test can also look at the rows and the line count of a scan that broke off.
  try {
    ScanLog(console, log, report, counter);
  } catch (const RunFailure& failure) {
    result.Failure = failure.Message;
  }
  // Report and console are finished before they are read back, so that whatever they still hold
  // has reached the memory files.
  CloseReport(report);
  CloseLog(log);
  DrawConsole(console);
  result.Report = AfterTitles(ReadBackFile(reportFd));
  result.Console = ReadBackFile(console.Fd);
  result.LineCount = counter.LineCount;
  close(reportFd);
  close(console.Fd);
  return result;
}

// Pass a null totals for a scan that fails before its totals. A scan that ends normally writes
// them even without a single row, as the empty log shows. The empty argument of WriteReportHead
// does not matter, because AfterTitles cuts the title off.
std::string ExpectedReport(const std::vector<Row>& rows, const Totals* totals) {
  ReportChannel report;
  const int fd = MemoryFile();
  OpenReport(report, dup(fd));
  WriteReportHead(report, "");
  for (const Row& r : rows) {
    WriteReportRow(report, r.Call, r.Date, r.System, r.Number, r.Time, r.Charged, r.Actual);
  }
  if (totals != nullptr) {
    WriteReportTotals(report, totals->Hours, totals->Minutes, totals->Seconds, totals->Charged);
  }
  CloseReport(report);
  std::string bytes = AfterTitles(ReadBackFile(fd));
  close(fd);
  return bytes;
}

// The counter's redirected output for lines first..last.
std::string Counted(int first, int last) {
  std::string bytes;
  // Counted(1, 2) gives " 1 \r\n 2 \r\n". A first above last gives an empty string.
  for (int n = first; n <= last; ++n) bytes += " " + std::to_string(n) + " \r\n";
  return bytes;
}

// The last line gets its CR LF too, so logs built here never end in the middle of a line. No lines
// give an empty file.
std::string Log(const std::vector<std::string>& lines) {
  std::string bytes;
  for (const auto& line : lines) bytes += line + "\r\n";
  return bytes;
}

const std::string Connect = "93-07-15  21:30:00  Connected with : ACME BBS";
const std::string Dial = "93-07-15  21:30:00  ++ At phone #  : 1-800-555-1212";
const std::string Settings = "93-07-15  21:30:00  ++ Settings    : 2400,N,8,1";
// Three minutes and one second: the begun fourth minute counts in full, hence the " 4" charged in
// the rows that use this line.
const std::string Elapsed = "93-07-15  21:33:01  Elapsed time   : 00:03:01";
const char* const NoErrors = "No Apparent Errors Detected.\r\n";
// Appears among the counted lines, right after the line at which the error was noticed, whereas
// NoErrors comes once at the end of a scan without errors.
const char* const Notice = "Error(s) Detected In Log File\r\n";

TEST(ScanLog, FixturesGiveTheirRowsTotalsAndConsole) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<Row> rows;
    Totals totals;
    std::string console;
  };
  // A number line starts a search for its elapsed line, and several cases turn on what that search
  // meets. Another number line is passed over; a connection line or the end of the log ends it
  // with an error row. A connection line that cuts a search still names the next call, so Exec-PC
  // appears in row 2. In the carry cases 35 + 35 seconds become 1 minute 10, and 59 + 2 minutes
  // become 1 hour 1.
  const Case cases[] = {
      {"empty log", {}, {}, {0, 0, 0, 0}, NoErrors},
      {"one call",
       {Connect, Dial, Settings, Elapsed},
       {{1, "07/15/93", "ACME BBS", "800 555-1212", "  9:30 PM", " 4", "00:03:01"}},
       {0, 3, 1, 4},
       Counted(1, 4) + NoErrors},
      {"local numbers and other lines are read and ignored",
       {"93-07-15  20:00:00  Connected with : Night Owl",
        "93-07-15  20:00:00  ++ At phone #  : 555-0142", "93-07-15  20:10:00  Hangup",
        "93-07-15  20:10:00  Elapsed time   : 00:10:00"},
       {},
       {0, 0, 0, 0},
       Counted(1, 4) + NoErrors},
      {"number line before any connection has an empty name",
       {Dial, Elapsed},
       {{1, "07/15/93", "", "800 555-1212", "  9:30 PM", " 4", "00:03:01"}},
       {0, 3, 1, 4},
       Counted(1, 2) + NoErrors},
      {"manual entry, and the name falls back to UNKNOWN after a row",
       {"93-07-15  21:30:00  Connected with : Manually dialled SOMEWHERE", Dial, Elapsed, Dial,
        Elapsed},
       {{1, "07/15/93", "Manual Entry", "800 555-1212", "  9:30 PM", " 4", "00:03:01"},
        {2, "07/15/93", "UNKNOWN", "800 555-1212", "  9:30 PM", " 4", "00:03:01"}},
       {0, 6, 2, 8},
       Counted(1, 5) + NoErrors},
      {"long name cut to 18 after trailing blanks; no 'with : ' takes from character 7",
       {"93-07-15  21:30:00  Connected with : The Software Exchange of Topeka   ", Dial, Elapsed,
        "Conn: Connected with ACME", Dial, Elapsed},
       {{1, "07/15/93", "The Software Excha", "800 555-1212", "  9:30 PM", " 4", "00:03:01"},
        {2, "07/15/93", "Connected with ACM", "800 555-1212", "  9:30 PM", " 4", "00:03:01"}},
       {0, 6, 2, 8},
       Counted(1, 6) + NoErrors},
      {"connection line ending right after 'with :' gives an empty name",
       {"93-07-15  21:30:00  Connected with : ", Dial, Elapsed},
       {{1, "07/15/93", "", "800 555-1212", "  9:30 PM", " 4", "00:03:01"}},
       {0, 3, 1, 4},
       Counted(1, 3) + NoErrors},
      {"zero-length call writes no row and keeps the name",
       {Connect, Dial, "93-07-15  21:30:00  Elapsed time   : 00:00:00", Dial, Elapsed},
       {{1, "07/15/93", "ACME BBS", "800 555-1212", "  9:30 PM", " 4", "00:03:01"}},
       {0, 3, 1, 4},
       Counted(1, 5) + NoErrors},
      {"a call that ends at midnight is not a call of no length",
       {Connect, Dial, "93-07-16  00:00:00  Elapsed time   : 02:30:00"},
       {{1, "07/15/93", "ACME BBS", "800 555-1212", "  9:30 PM", " 150", "02:30:00"}},
       {2, 30, 0, 150},
       Counted(1, 3) + NoErrors},
      {"second number line without a duration is skipped by the first call's search",
       {Connect, Dial, "93-07-15  22:00:00  ++ At phone #  : 1-212-555-0100", Elapsed},
       {{1, "07/15/93", "ACME BBS", "800 555-1212", "  9:30 PM", " 4", "00:03:01"}},
       {0, 3, 1, 4},
       Counted(1, 4) + NoErrors},
      {"log ending right after a number line repeats the previous call number",
       {Connect, Dial, Elapsed, Dial},
       {{1, "07/15/93", "ACME BBS", "800 555-1212", "  9:30 PM", " 4", "00:03:01"},
        {1, "07/15/93", "UNKNOWN", "800 555-1212", "  9:30 PM", "", "*Log Err*"}},
       {0, 3, 1, 4},
       Counted(1, 4) + Notice + "1 Or More Possible Errors In Log File!\r\n"},
      {"search cut short by a connection: error row, and that connection names the next call",
       {Connect, Dial, "93-07-15  22:00:00  Connected with : Exec-PC",
        "93-07-15  22:00:00  ++ At phone #  : 1-414-555-0181",
        "93-07-15  22:10:00  Elapsed time   : 00:10:00"},
       {{1, "07/15/93", "ACME BBS", "800 555-1212", "  9:30 PM", "", "*Log Err*"},
        {2, "07/15/93", "Exec-PC", "414 555-0181", " 10:00 PM", " 10", "00:10:00"}},
       {0, 10, 0, 10},
       Counted(1, 3) + Notice + Counted(4, 5) + "1 Or More Possible Errors In Log File!\r\n"},
      {"seconds carried into minutes",
       {Dial, "x  Elapsed time   : 00:00:35", Dial, "x  Elapsed time   : 00:00:35"},
       {{1, "07/15/93", "", "800 555-1212", "  9:30 PM", " 1", "00:00:35"},
        {2, "07/15/93", "UNKNOWN", "800 555-1212", "  9:30 PM", " 1", "00:00:35"}},
       {0, 1, 10, 2},
       Counted(1, 4) + NoErrors},
      {"minutes carried into hours",
       {Dial, "x  Elapsed time   : 00:59:00", Dial, "x  Elapsed time   : 00:02:00"},
       {{1, "07/15/93", "", "800 555-1212", "  9:30 PM", " 59", "00:59:00"},
        {2, "07/15/93", "UNKNOWN", "800 555-1212", "  9:30 PM", " 2", "00:02:00"}},
       {1, 1, 0, 61},
       Counted(1, 4) + NoErrors},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScanResult result = Scan(Log(c.lines));
    EXPECT_EQ(result.Failure, "");
    EXPECT_EQ(result.Report, ExpectedReport(c.rows, &c.totals));
    EXPECT_EQ(result.Console, c.console);
    // Lines read by a search and lines that are ignored count as well, each exactly once.
    EXPECT_EQ(result.LineCount, static_cast<std::int64_t>(c.lines.size()));
  }
}

TEST(ScanLog, ErrorFollowedByMoreLinesPutsTheSummaryOverTheNotice) {
  const ScanResult result = Scan(Log({Dial, Connect, "just a line"}));
  EXPECT_EQ(result.Console,
            Counted(1, 2) + Notice + Counted(3, 3) + "1 Or More Possible Errors In Log File!\r\n");
}

// Five calls bring the charged sum to 30000, and the sixth would make it 36000, past 32767, the
// largest signed 16-bit value. The scan then stops with the sixth row unwritten and no totals,
// hence five expected rows and a null totals.
TEST(ScanLog, ChargedSumPastTheLimitFailsWithOverflowAndKeepsTheRowsWritten) {
  std::vector<std::string> lines;
  std::vector<Row> rows;
  for (int call = 1; call <= 6; ++call) {
    lines.push_back(Dial);
    lines.push_back("x  Elapsed time   : 99:59:59");  // charged 6000 minutes each
    if (call <= 5) {
      // No connection line comes before the first call, so its name is empty; once a row is
      // written the name falls back to UNKNOWN.
      rows.push_back({call, "07/15/93", call == 1 ? "" : "UNKNOWN", "800 555-1212", "  9:30 PM",
                      " 6000", "99:59:59"});
    }
  }
  const ScanResult result = Scan(Log(lines));
  EXPECT_EQ(result.Failure, "Overflow");
  EXPECT_EQ(result.Report, ExpectedReport(rows, nullptr));
}

TEST(ScanLog, CountersStayRightPastSixteenBits) {
  // 700 calls of 59 seconds: 41300 seconds in all, more than a 16-bit counter holds, and
  // 40000 filler lines so the line count passes 32767 too.
  std::string log;
  // Each call is charged one full minute, so the charged sum is only 700 and stays clear of the
  // overflow tested above, while the seconds pass 32767.
  for (int call = 0; call < 700; ++call) log += Dial + "\r\nx  Elapsed time   : 00:00:59\r\n";
  for (int filler = 0; filler < 40000; ++filler) log += "93-07-15  21:30:00  Hangup\r\n";
  const ScanResult result = Scan(log);
  ASSERT_EQ(result.Failure, "");
  // 700 calls of two lines each and 40000 filler lines.
  EXPECT_EQ(result.LineCount, 41400);
  // 41300 seconds are 11 hours (39600), 28 minutes (1680) and 20 seconds.
  EXPECT_NE(result.Report.find("Actual overall LD usage:  11 Hours, 28 Minutes, and 20 Seconds."),
            std::string::npos);
  EXPECT_NE(result.Report.find("Minutes charged by Phone Co.:  700 \r\n"), std::string::npos);
  // The line break before the number ties the match to the start of a row, so the charged total of
  // 700 cannot satisfy it.
  EXPECT_NE(result.Report.find("\r\n700 "), std::string::npos);
  EXPECT_NE(result.Console.find(" 41400 \r\n"), std::string::npos);
}

// "Manually" anywhere in the name turns all of it into "Manual Entry", even after other text.
// Trailing blanks are cut, but a tab is not a blank here and stays.
TEST(SystemNameOf, ConnectionLines) {
  EXPECT_EQ(SystemNameOf("93-07-15  21:30:00  Connected with : ACME BBS  "), "ACME BBS");
  EXPECT_EQ(SystemNameOf("Connected with : ACME Manually"), "Manual Entry");
  EXPECT_EQ(SystemNameOf("Connected with : "), "");
  EXPECT_EQ(SystemNameOf("Connected with : \t"), "\t");
}

}  // namespace
}  // namespace tolrep
