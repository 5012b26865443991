/*
 * Runs a whole log scan with its report and console in memory files and gathers what came out into
 * one value that can be compared. Failures become text in the result, and both files are read back
 * only after the report is closed and the console drawn.
 */
#include "support/scanned_log.h"

#include <unistd.h>

#include "analysis/log_reader.h"
#include "analysis/scan_log.h"
#include "output/console.h"
#include "output/progress_display.h"
#include "output/report_channel.h"
#include "support/memory_file.h"
#include "text/run_end.h"

namespace tolrep::testing {

namespace {

// Where the first lines of text end (after their CR LF), or npos when it has fewer.
std::size_t EndOfLines(const std::string& text, int lines) {
  // For "a\r\nb\r\n" and two lines, end goes from 0 to 3 to 6.
  std::size_t end = 0;
  for (int line = 0; line < lines; ++line) {
    end = text.find("\r\n", end);
    if (end == std::string::npos) return end;
    end += 2;
  }
  return end;
}

// The report without its third line, the date the title carries.
std::string WithoutDate(const std::string& report) {
  const std::size_t dateStart = EndOfLines(report, 2);
  const std::size_t dateEnd = EndOfLines(report, 3);
  // With fewer than three ended lines there is no date line to cut out.
  if (dateEnd == std::string::npos) return report;
  return report.substr(0, dateStart) + report.substr(dateEnd);
}

}  // namespace

ScannedLog ScanLogAt(const std::string& path, std::size_t blockSize) {
  LogChannel log;
  log.BlockSize = blockSize;
  Console console;
  console.Fd = MemoryFile();
  StartConsole(console, ConsoleMode{});
  ReportChannel report;
  const int reportFile = MemoryFile();
  ScannedLog scanned;
  LineCounter counter;
  try {
    OpenLog(log, path);
    // The report gets a duplicate, so reportFile stays this function's own to read back and close.
    OpenReport(report, dup(reportFile));
    ScanLog(console, log, report, counter);
  } catch (const RunFailure& failure) {
    scanned.Failure = failure.Message;
  }
  try {
    CloseReport(report);
  } catch (const RunFailure& failure) {
    // The first failure is kept.
    if (scanned.Failure.empty()) scanned.Failure = failure.Message;
  }
  CloseLog(log);
  DrawConsole(console);
  scanned.LineCount = counter.LineCount;
  scanned.Report = WithoutDate(ReadBackFile(reportFile));
  scanned.Console = ReadBackFile(console.Fd);
  close(reportFile);
  close(console.Fd);
  return scanned;
}

}  // namespace tolrep::testing
