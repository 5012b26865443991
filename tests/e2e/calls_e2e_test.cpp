// tolrep-calls against tolrep on generated logs of months and years: its rows are the report's
// rows, its group sums the report's totals, its slices give each month's rows; and its files,
// messages and exit statuses.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "calls/call_fields.h"
#include "support/calls_log.h"
#include "support/child_process.h"
#include "support/csv_table.h"
#include "support/file_fixtures.h"
#include "support/fixed_clock.h"
#include "support/piped_run.h"
#include "support/shell_run.h"

namespace tolrep {
namespace {

using testing::CallsLog;
using testing::CallsLogPlan;
using testing::CsvRow;
using testing::MakeCallsLog;
using testing::ReadWholeFile;
using testing::TempDir;
using testing::WriteWholeFile;

using testing::ShellRun;

ShellRun Shell(const TempDir& dir, const std::string& command) {
  return testing::RunShell(dir.Path, command);
}

std::vector<CsvRow> Csv(const std::string& text) {
  std::vector<CsvRow> rows;
  EXPECT_TRUE(testing::ReadCsv(text, rows)) << "not RFC 4180 CSV";
  return rows;
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A report row cut into its columns (the column stops of the report layout).
struct ReportRow {
  std::string Sequence, Date, System, Number, Time, Charged, Actual;
};

struct Report {
  std::vector<ReportRow> Rows;
  std::int64_t Hours = -1, Minutes = -1, Seconds = -1, Charged = -1;
};

Report ReadReport(const std::string& text) {
  Report report;
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  std::size_t at = 0;
  while (at < lines.size() && !lines[at].starts_with("    Date")) ++at;
  for (at += 2; at < lines.size() && !lines[at].empty(); ++at) {
    const std::string row = lines[at] + std::string(80, ' ');
    report.Rows.push_back({Trimmed(row.substr(0, 4)), Trimmed(row.substr(4, 11)),
                           row.substr(15, 19).erase(row.substr(15, 19).find_last_not_of(' ') + 1),
                           Trimmed(row.substr(34, 13)), Trimmed(row.substr(47, 15)),
                           Trimmed(row.substr(62, 5)), Trimmed(row.substr(67))});
  }
  for (; at < lines.size(); ++at) {
    long long h = 0, m = 0, s = 0, c = 0;
    if (std::sscanf(lines[at].c_str(), " Actual overall LD usage: %lld Hours, %lld Minutes, and %lld",
                    &h, &m, &s) == 3) {
      report.Hours = h;
      report.Minutes = m;
      report.Seconds = s;
    }
    if (std::sscanf(lines[at].c_str(), "Minutes charged by Phone Co.: %lld", &c) == 1) {
      report.Charged = c;
    }
  }
  return report;
}

// The column of each name in the header row.
std::map<std::string, std::size_t> Columns(const CsvRow& header) {
  std::map<std::string, std::size_t> columns;
  for (std::size_t i = 0; i < header.size(); ++i) columns[header[i]] = i;
  return columns;
}

// The report's mm/dd/yy of an ISO date.
std::string ReportDate(const std::string& iso) {
  return iso.substr(5, 2) + "/" + iso.substr(8, 2) + "/" + iso.substr(2, 2);
}

bool HasRow(const CsvRow& row, std::size_t status) {
  return row[status] == "reported" || row[status] == "no-length";
}

struct LogRuns {
  TempDir Dir;
  CallsLog Log;
  Report Whole;
  std::vector<CsvRow> Calls;  // with the header
};

// Writes the log as TELIX.USE and runs tolrep and tolrep-calls on it.
void RunBoth(LogRuns& runs, const CallsLogPlan& plan) {
  runs.Log = MakeCallsLog(plan);
  WriteWholeFile(runs.Dir / "TELIX.USE", runs.Log.Bytes);
  const ShellRun report = Shell(runs.Dir, "\"$TOLREP\" TELIX.USE WHOLE.TXT");
  ASSERT_EQ(report.Status, 0);
  runs.Whole = ReadReport(ReadWholeFile(runs.Dir / "WHOLE.TXT"));
  const ShellRun calls = Shell(runs.Dir, "\"$CALLS\" TELIX.USE");
  ASSERT_EQ(calls.Status, 0) << calls.Errors;
  runs.Calls = Csv(calls.Output);
  ASSERT_FALSE(runs.Calls.empty());
}

const CallsLogPlan QuarterPlan{.FirstYear = 1993, .FirstMonth = 11, .Days = 92, .SessionsPerDay = 3,
                               .Seed = 26};

TEST(CallsEndToEnd, EveryRowOfACallWithARowIsTheReportsRow) {
  LogRuns runs;
  ASSERT_NO_FATAL_FAILURE(RunBoth(runs, QuarterPlan));
  auto column = Columns(runs.Calls[0]);
  ASSERT_EQ(runs.Calls[0], (CsvRow{"row", "line", "date", "time", "system", "number",
                                   "charged_minutes", "duration", "seconds", "status"}));
  std::set<std::string> statuses;
  std::size_t reportRow = 0;
  std::int64_t lastLine = 0;
  for (std::size_t i = 1; i < runs.Calls.size(); ++i) {
    const CsvRow& row = runs.Calls[i];
    ASSERT_EQ(row.size(), 10u);
    statuses.insert(row[column["status"]]);
    // In the order of the number lines.
    EXPECT_GT(std::stoll(row[column["line"]]), lastLine);
    lastLine = std::stoll(row[column["line"]]);
    if (!HasRow(row, column["status"])) {
      EXPECT_EQ(row[column["row"]], "");
      continue;
    }
    SCOPED_TRACE("CSV row " + std::to_string(i));
    ASSERT_LT(reportRow, runs.Whole.Rows.size());
    const ReportRow& shown = runs.Whole.Rows[reportRow++];
    EXPECT_EQ(row[column["row"]], shown.Sequence);
    EXPECT_EQ(ReportDate(row[column["date"]]), shown.Date);
    EXPECT_EQ(row[column["system"]], LogTextOf(shown.System, true));
    if (row[column["status"]] == "reported") {
      EXPECT_EQ(row[column["charged_minutes"]], shown.Charged);
      EXPECT_EQ(row[column["duration"]], shown.Actual);
    } else {
      EXPECT_EQ(row[column["charged_minutes"]], "");
      EXPECT_EQ(shown.Actual, "*Log Err*");
    }
  }
  EXPECT_EQ(reportRow, runs.Whole.Rows.size()) << "every report row has its CSV row";
  EXPECT_EQ(statuses, (std::set<std::string>{"reported", "no-length", "zero-length",
                                             "not-long-distance", "skipped"}));
}

TEST(CallsEndToEnd, GroupsSumToAllAndAllIsTheReportsTotals) {
  LogRuns runs;
  ASSERT_NO_FATAL_FAILURE(RunBoth(runs, QuarterPlan));
  const std::vector<CsvRow> all = Csv(Shell(runs.Dir, "\"$CALLS\" --by all TELIX.USE").Output);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0], (CsvRow{"group", "calls", "charged_minutes", "seconds", "no_length",
                            "zero_length", "not_long_distance", "skipped"}));
  EXPECT_EQ(all[1][0], "all");
  std::int64_t reported = 0, noLength = 0;
  for (const ReportRow& row : runs.Whole.Rows) (row.Actual == "*Log Err*" ? noLength : reported)++;
  EXPECT_EQ(std::stoll(all[1][1]), reported);
  EXPECT_EQ(std::stoll(all[1][2]), runs.Whole.Charged);
  EXPECT_EQ(std::stoll(all[1][3]),
            runs.Whole.Hours * 3600 + runs.Whole.Minutes * 60 + runs.Whole.Seconds);
  EXPECT_EQ(std::stoll(all[1][4]), noLength);
  // Every status is there to be summed.
  for (std::size_t i = 1; i < 8; ++i) EXPECT_GT(std::stoll(all[1][i]), 0) << all[0][i];

  for (const std::string by : {"month", "system", "number"}) {
    SCOPED_TRACE(by);
    const std::vector<CsvRow> groups = Csv(Shell(runs.Dir, "\"$CALLS\" --by " + by + " TELIX.USE").Output);
    ASSERT_GT(groups.size(), 2u);
    std::vector<std::int64_t> sums(8, 0);
    for (std::size_t g = 1; g < groups.size(); ++g) {
      ASSERT_EQ(groups[g].size(), 8u);
      if (g > 1) {
        EXPECT_LT(groups[g - 1][0], groups[g][0]) << "sorted by key, each key once";
      }
      for (std::size_t i = 1; i < 8; ++i) sums[i] += std::stoll(groups[g][i]);
    }
    for (std::size_t i = 1; i < 8; ++i) EXPECT_EQ(sums[i], std::stoll(all[1][i])) << all[0][i];
  }
}

// The rows of the whole report for the calls whose number line is dated in month (YYYY-MM).
std::vector<ReportRow> RowsOfMonth(const LogRuns& runs, const std::string& month) {
  auto column = Columns(runs.Calls[0]);
  std::vector<ReportRow> rows;
  std::size_t reportRow = 0;
  for (std::size_t i = 1; i < runs.Calls.size(); ++i) {
    const CsvRow& row = runs.Calls[i];
    if (!HasRow(row, column["status"])) continue;
    if (row[column["date"]].starts_with(month)) rows.push_back(runs.Whole.Rows[reportRow]);
    ++reportRow;
  }
  return rows;
}

// The last day of month (YYYY-MM) as DD.
std::string LastDay(const std::string& month) {
  const int year = std::stoi(month.substr(0, 4));
  const int number = std::stoi(month.substr(5, 2));
  constexpr int Days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  return std::to_string(number == 2 && leap ? 29 : Days[number - 1]);
}

TEST(CallsEndToEnd, EveryMonthsSliceThroughTolrepGivesThatMonthsRows) {
  LogRuns runs;
  ASSERT_NO_FATAL_FAILURE(RunBoth(runs, QuarterPlan));
  const std::vector<CsvRow> months = Csv(Shell(runs.Dir, "\"$CALLS\" --by month TELIX.USE").Output);
  ASSERT_GE(months.size(), 4u);  // the header and at least three months
  std::int64_t chargedOfMonths = 0;
  for (std::size_t m = 1; m < months.size(); ++m) {
    const std::string month = months[m][0];
    SCOPED_TRACE(month);
    const std::string range = "--from " + month + "-01 --to=" + month + "-" + LastDay(month);
    const ShellRun slice = Shell(
        runs.Dir, "\"$CALLS\" --slice " + range + " -o MONTH.USE TELIX.USE && \"$TOLREP\" MONTH.USE MONTH.TXT");
    ASSERT_EQ(slice.Status, 0) << slice.Errors;
    // From standard input, through a pipe, the same slice.
    const ShellRun piped = Shell(runs.Dir, "cat TELIX.USE | \"$CALLS\" " + range + " --slice -");
    EXPECT_EQ(piped.Status, 0);
    EXPECT_TRUE(piped.Output == ReadWholeFile(runs.Dir / "MONTH.USE"));

    const Report report = ReadReport(ReadWholeFile(runs.Dir / "MONTH.TXT"));
    const std::vector<ReportRow> expected = RowsOfMonth(runs, month);
    ASSERT_EQ(report.Rows.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      SCOPED_TRACE("row " + std::to_string(i + 1));
      const ReportRow& got = report.Rows[i];
      const ReportRow& want = expected[i];
      // The slice's first call has no earlier row to leave "UNKNOWN" behind.
      EXPECT_EQ(got.System, i == 0 && want.System == "UNKNOWN" ? "" : want.System);
      EXPECT_EQ(got.Date, want.Date);
      EXPECT_EQ(got.Number, want.Number);
      EXPECT_EQ(got.Time, want.Time);
      EXPECT_EQ(got.Charged, want.Charged);
      EXPECT_EQ(got.Actual, want.Actual);
    }
    chargedOfMonths += report.Charged;
  }
  EXPECT_EQ(chargedOfMonths, runs.Whole.Charged) << "the months' reports add up to the whole";
}

// A connection line that lost its CR runs into the number line after it: one line that names
// a system and starts a call. When that call has no length and its line stands in a slice (it
// cut the search of the call before it, or it names a later call), its search comes along, so
// that it ends as in the log, with no row, and takes no later call's length.
TEST(CallsEndToEnd, AConnectionAndNumberLineOfNoLengthBringsItsSearchIntoTheSlice) {
  const std::string joined = "93-08-01  09:00:00  Connected with : Exec-PC\n"
                             "93-08-01  09:00:00  ++ At phone #  : 1-414-555-0181\r\n"
                             "93-08-01  09:00:05  Elapsed time   : 00:00:00\r\n";
  const std::string july = "93-07-02  11:00:00  ++ At phone #  : 1-212-555-0100\r\n"
                           "93-07-02  11:20:00  Elapsed time   : 00:20:00\r\n";
  const std::string cut = "93-07-01  10:00:00  Connected with : ACME BBS\r\n"
                          "93-07-01  10:00:01  ++ At phone #  : 1-800-555-1212\r\n";
  const std::vector<std::pair<std::string, std::string>> logs = {
      {"the line cut a search", cut + joined + july},
      {"the line cut a search, two calls of the month after it", cut + joined + july + july},
      {"the line names a later call", joined + july},
  };
  for (const auto& [name, bytes] : logs) {
    SCOPED_TRACE(name);
    TempDir dir;
    WriteWholeFile(dir / "TELIX.USE", bytes);
    ASSERT_EQ(Shell(dir, "\"$TOLREP\" TELIX.USE WHOLE.TXT").Status, 0);
    const ShellRun slice = Shell(dir, "\"$CALLS\" --slice --from 1993-07-01 --to 1993-07-31 "
                                      "TELIX.USE > JULY.USE && \"$TOLREP\" JULY.USE JULY.TXT");
    ASSERT_EQ(slice.Status, 0) << slice.Errors;
    const Report whole = ReadReport(ReadWholeFile(dir / "WHOLE.TXT"));
    const Report month = ReadReport(ReadWholeFile(dir / "JULY.TXT"));
    ASSERT_EQ(month.Rows.size(), whole.Rows.size());  // every row of the log is July's
    for (std::size_t i = 0; i < whole.Rows.size(); ++i) {
      SCOPED_TRACE("row " + std::to_string(i + 1));
      EXPECT_EQ(month.Rows[i].Date, whole.Rows[i].Date);
      EXPECT_EQ(month.Rows[i].System, whole.Rows[i].System);
      EXPECT_EQ(month.Rows[i].Number, whole.Rows[i].Number);
      EXPECT_EQ(month.Rows[i].Charged, whole.Rows[i].Charged);
      EXPECT_EQ(month.Rows[i].Actual, whole.Rows[i].Actual);
    }
    EXPECT_EQ(month.Charged, whole.Charged);
  }
}

// Seven years of calls pass 32767 charged minutes: tolrep stops with "Overflow", the sums here
// do not, and they are the ones the log was made with.
TEST(CallsEndToEnd, AnOverflowingLogOfYearsGivesItsWholeTotals) {
  TempDir dir;
  const CallsLog log = MakeCallsLog(
      {.FirstYear = 1990, .FirstMonth = 1, .Days = 7 * 365, .SessionsPerDay = 2, .Seed = 7,
       .EndsInASearch = false});
  ASSERT_GT(log.ChargedMinutes, 32767);
  WriteWholeFile(dir / "TELIX.USE", log.Bytes);
  const ShellRun report = Shell(dir, "\"$TOLREP\" TELIX.USE WHOLE.TXT");
  EXPECT_EQ(report.Status, 255);
  EXPECT_NE(report.Output.find("Overflow"), std::string::npos);
  const std::vector<CsvRow> all = Csv(Shell(dir, "\"$CALLS\" --by all TELIX.USE").Output);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(std::stoll(all[1][1]), log.ReportedCalls);
  EXPECT_EQ(std::stoll(all[1][2]), log.ChargedMinutes);
  EXPECT_EQ(std::stoll(all[1][3]), log.Seconds);
  // A month of it goes through tolrep.
  const ShellRun month = Shell(dir, "\"$CALLS\" --slice --from 1996-03-01 --to 1996-03-31 TELIX.USE "
                                    "> MAR96.USE && \"$TOLREP\" MAR96.USE MAR96.TXT");
  EXPECT_EQ(month.Status, 0);
  const std::vector<CsvRow> march =
      Csv(Shell(dir, "\"$CALLS\" --by all --from 1996-03-01 --to 1996-03-31 TELIX.USE").Output);
  ASSERT_EQ(march.size(), 2u);
  EXPECT_EQ(ReadReport(ReadWholeFile(dir / "MAR96.TXT")).Charged, std::stoll(march[1][2]));
}

// A standard CSV reader (Python's csv module) reads back exactly the fields written, with the
// awkward ones: commas, quotes, an LF inside a name, a formula, code page 437 letters.
TEST(CallsEndToEnd, AStandardCsvReaderReadsBackTheFieldsWritten) {
  TempDir dir;
  WriteWholeFile(dir / "TELIX.USE",
                 "93-07-02  19:13:02  Connected with : Smith, \"Jr\" BBS\r\n"
                 "93-07-02  19:13:03  ++ At phone #  : 1-800-555-1212  \r\n"
                 "93-07-02  19:31:01  Elapsed time   : 00:17:59\r\n"
                 "93-07-03  08:00:00  Connected with : Two\nLines\r\n"
                 "93-07-03  08:00:01  ++ At phone #  : =1+2\r\n"
                 "93-07-03  09:00:00  Connected with : Caf\x82 \xb3\r\n"
                 "93-07-03  09:00:01  ++ At phone #  : 1-212-555-0100\r\n"
                 "93-07-03  09:00:02  ++ At phone #  : @x,\"y\"\r\n"
                 "93-07-03  10:00:00  Elapsed time   : 01:00:01\r\n");
  const std::vector<CsvRow> expected = {
      {"row", "line", "date", "time", "system", "number", "charged_minutes", "duration", "seconds",
       "status"},
      {"1", "2", "1993-07-02", "19:13:03", "Smith, \"Jr\" BBS", "1-800-555-1212", "18", "00:17:59",
       "1079", "reported"},
      {"", "5", "1993-07-03", "08:00:01", "Two\nLines", "'=1+2", "", "", "", "not-long-distance"},
      {"2", "7", "1993-07-03", "09:00:01", "Caf\xc3\xa9 \xe2\x94\x82", "1-212-555-0100", "61",
       "01:00:01", "3601", "reported"},
      {"", "8", "1993-07-03", "09:00:02", "Caf\xc3\xa9 \xe2\x94\x82", "'@x,\"y\"", "", "", "",
       "skipped"},
  };
  ASSERT_EQ(Shell(dir, "\"$CALLS\" -o CALLS.CSV TELIX.USE").Status, 0);
  // Each field as hexadecimal, a blank between fields, a line per record.
  WriteWholeFile(dir / "read.py",
                 "import csv, sys\n"
                 "with open('CALLS.CSV', newline='', encoding='utf-8') as f:\n"
                 "    for row in csv.reader(f, strict=True):\n"
                 "        print(' '.join(field.encode('utf-8').hex() or '-' for field in row))\n");
  const ShellRun read = Shell(dir, "python3 read.py");
  ASSERT_EQ(read.Status, 0) << read.Errors;
  std::vector<CsvRow> fields;
  std::size_t at = 0;
  while (at < read.Output.size()) {
    const std::size_t end = read.Output.find('\n', at);
    std::string line = read.Output.substr(at, end - at);
    at = end + 1;
    CsvRow row;
    std::size_t from = 0;
    while (from <= line.size()) {
      std::size_t blank = line.find(' ', from);
      if (blank == std::string::npos) blank = line.size();
      const std::string hex = line.substr(from, blank - from);
      std::string field;
      for (std::size_t i = 0; hex != "-" && i + 1 < hex.size(); i += 2) {
        field.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
      }
      row.push_back(field);
      from = blank + 1;
    }
    fields.push_back(row);
  }
  EXPECT_EQ(fields, expected);
  EXPECT_EQ(Csv(ReadWholeFile(dir / "CALLS.CSV")), expected);
}

TEST(CallsEndToEnd, MessagesAndExitStatuses) {
  TempDir dir;
  const std::string log = "93-07-02  19:13:02  ++ At phone #  : 1-800-555-1212\r\n";
  WriteWholeFile(dir / "TELIX.USE", log);
  std::filesystem::create_directory(dir / "FOLDER");
  struct Case {
    std::string Arguments;
    int Status;
    std::string Errors;  // the start of standard error
    std::string Output;  // the start of standard output
  };
  const std::vector<Case> cases = {
      {"MISSING.USE", 1, "tolrep-calls: MISSING.USE: No such file or directory\n", ""},
      {"FOLDER", 1, "tolrep-calls: FOLDER: Is a directory\n", ""},
      {"/dev/null", 1, "tolrep-calls: /dev/null: File not found\n", ""},
      {"-o OUT.CSV /dev/zero", 1, "tolrep-calls: /dev/zero: File not found\n", ""},
      {"-o NOWHERE/OUT.CSV TELIX.USE", 1, "tolrep-calls: NOWHERE/OUT.CSV: No such file or directory\n", ""},
      {"-o ./TELIX.USE TELIX.USE", 1, "tolrep-calls: ./TELIX.USE: is the log itself; it is not replaced\n", ""},
      {"--by year TELIX.USE", 2, "tolrep-calls: invalid value for --by: 'year'", ""},
      {"--from 1993-02-30 TELIX.USE", 2, "tolrep-calls: invalid date for --from: '1993-02-30'", ""},
      {"--frm 1993-02-01 TELIX.USE", 2, "tolrep-calls: unrecognised option '--frm'", ""},
      {"", 2, "tolrep-calls: no log named\nTry 'tolrep-calls --help' for more information.\n", ""},
      {"--help", 0, "", "Usage: tolrep-calls [--by month|system|number|all]"},
      {"--version", 0, "", "tolrep-calls 1."},
      {"TELIX.USE", 0, "", "row,line,date,"},
      {"-- TELIX.USE", 0, "", "row,line,date,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments);
    const ShellRun run = Shell(dir, "\"$CALLS\" " + c.Arguments);
    EXPECT_EQ(ReadWholeFile(dir / "TELIX.USE"), log) << "the log must never change";
    EXPECT_EQ(run.Status, c.Status);
    EXPECT_TRUE(run.Errors.starts_with(c.Errors)) << run.Errors;
    if (c.Errors.empty()) {
      EXPECT_EQ(run.Errors, "");
    }
    EXPECT_TRUE(run.Output.starts_with(c.Output)) << run.Output;
    if (c.Output.empty()) {
      EXPECT_EQ(run.Output, "");
    }
  }
}

// The output file is the whole result or left as it was, and no temporary file stays behind.
TEST(CallsEndToEnd, TheOutputFileIsReplacedWholeOrNotAtAll) {
  TempDir dir;
  WriteWholeFile(dir / "TELIX.USE", "93-07-02  19:13:02  ++ At phone #  : 1-800-555-1212\r\n");
  WriteWholeFile(dir / "OUT.CSV", "old\r\n");
  const auto names = [&dir] {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path)) {
      found.insert(entry.path().filename().string());
    }
    return found;
  };
  const std::set<std::string> before = names();
  EXPECT_EQ(Shell(dir, "\"$CALLS\" -o OUT.CSV MISSING.USE").Status, 1);
  EXPECT_EQ(ReadWholeFile(dir / "OUT.CSV"), "old\r\n");
  // A read that fails midway (a directory's descriptor as the log) leaves the file as well.
  EXPECT_EQ(Shell(dir, "\"$CALLS\" -o OUT.CSV - < .").Status, 1);
  EXPECT_EQ(ReadWholeFile(dir / "OUT.CSV"), "old\r\n");
  EXPECT_EQ(names(), before);
  const ShellRun written = Shell(dir, "\"$CALLS\" -o OUT.CSV TELIX.USE");
  EXPECT_EQ(written.Status, 0);
  EXPECT_EQ(written.Output, "");
  EXPECT_EQ(ReadWholeFile(dir / "OUT.CSV"), Shell(dir, "\"$CALLS\" TELIX.USE").Output);
  EXPECT_EQ(names(), before);
}

// A name that is no regular file is written, not replaced: a FIFO stays a FIFO and its reader
// gets the CSV; a link stays a link, and the file it names gets the CSV.
TEST(CallsEndToEnd, TheOutputThroughAFifoOrALinkLeavesTheNameAsItWas) {
  TempDir dir;
  WriteWholeFile(dir / "TELIX.USE", ReadWholeFile(std::string(TOLREP_SOURCE_DIR) + "/examples/TELIX.USE"));
  const std::string csv = Shell(dir, "\"$CALLS\" TELIX.USE").Output;
  ASSERT_FALSE(csv.empty());
  // The reader ends when the program closes the FIFO; where the FIFO was replaced it waits on
  // the old one and is ended here.
  const ShellRun fifo = Shell(dir, "mkfifo OUT.FIFO && { cat OUT.FIFO > GOT.CSV & reader=$!; } && "
                                   "\"$CALLS\" -o OUT.FIFO TELIX.USE; status=$?; "
                                   "if [ -p OUT.FIFO ]; then wait $reader; else kill $reader; fi; "
                                   "exit $status");
  EXPECT_EQ(fifo.Status, 0) << fifo.Errors;
  EXPECT_TRUE(std::filesystem::is_fifo(dir / "OUT.FIFO"));
  EXPECT_TRUE(ReadWholeFile(dir / "GOT.CSV") == csv);
  WriteWholeFile(dir / "REAL.CSV", "old\r\n");
  std::filesystem::create_symlink("REAL.CSV", dir / "LINK.CSV");
  const ShellRun link = Shell(dir, "\"$CALLS\" -o LINK.CSV TELIX.USE");
  EXPECT_EQ(link.Status, 0) << link.Errors;
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "LINK.CSV"));
  EXPECT_TRUE(ReadWholeFile(dir / "REAL.CSV") == csv);
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path)) {
    EXPECT_FALSE(entry.path().string().ends_with(".tmp")) << entry.path();
  }
}

// Ctrl-C ends a run as SIGTERM does: the temporary file is removed, the output file stays as it
// was, and the program ends by the signal.
TEST(CallsEndToEnd, ABreakKeyLeavesNoTemporaryFile) {
  TempDir dir;
  WriteWholeFile(dir / "OUT.CSV", "old\r\n");
  int input[2];
  ASSERT_EQ(::pipe(input), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::dup2(input[0], 0);
    ::close(input[0]);
    ::close(input[1]);
    ::signal(SIGINT, SIG_DFL);  // whatever the test was started with
    ExecuteChild(TOLREP_CALLS_BINARY, {"-o", "OUT.CSV", "-"}, ChildEnvironment({}), dir.Path);
  }
  ::close(input[0]);
  const std::string line = "93-07-02  19:13:03  ++ At phone #  : 1-800-555-1212\r\n";
  ASSERT_EQ(::write(input[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
  // The temporary file is there once the program has opened its output.
  const auto temporaryFiles = [&dir] {
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path)) {
      found += entry.path().string().ends_with(".tmp") ? 1 : 0;
    }
    return found;
  };
  while (temporaryFiles() == 0) ::usleep(1000);
  ::kill(pid, SIGINT);
  const ChildEnd end = AwaitChild(pid, 60000);
  ::close(input[1]);
  EXPECT_FALSE(end.Exited);
  EXPECT_EQ(end.Signal, SIGINT);
  EXPECT_EQ(temporaryFiles(), 0);
  EXPECT_EQ(ReadWholeFile(dir / "OUT.CSV"), "old\r\n");
}

// The bundled sample: its CSV is the committed one, and the slice of all of it gives the sample's
// report byte for byte (every call with a row is in it, so even the sequence numbers agree).
TEST(CallsEndToEnd, TheSampleLogsCsvAndWholeSlice) {
  TempDir dir;
  const std::string source = TOLREP_SOURCE_DIR;
  WriteWholeFile(dir / "TELIX.USE", ReadWholeFile(source + "/examples/TELIX.USE"));
  const ShellRun csv = Shell(dir, "\"$CALLS\" TELIX.USE");
  EXPECT_EQ(csv.Status, 0);
  EXPECT_TRUE(csv.Output == ReadWholeFile(source + "/tests/e2e/golden/sample-calls.csv"));
  ASSERT_EQ(Shell(dir, "\"$CALLS\" --slice -o SLICE.USE TELIX.USE").Status, 0);
  const PipedRun report = RunPiped({"SLICE.USE", "SLICE.TXT"}, testing::FixedClockEnvironment(), dir.Path);
  EXPECT_EQ(report.End.ExitStatus, 0);
  EXPECT_TRUE(ReadWholeFile(dir / "SLICE.TXT") == ReadWholeFile(source + "/examples/TELIX.TXT"));
}

}  // namespace
}  // namespace tolrep
