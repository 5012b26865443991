#include "analysis/scan_log.h"

#include "analysis/end_signal_check.h"
#include "analysis/field_conversions.h"
#include "analysis/find_elapsed.h"
#include "analysis/markers.h"
#include "output/progress_display.h"
#include "output/report_layout.h"
#include "platform/clock.h"
#include "run/run_timing.h"
#include "text/clock_text.h"
#include "text/text_rules.h"

namespace tolrep {

namespace {

// Sums over all calls; wide, so that big logs give right totals.
struct ScanTotals {
  std::int64_t CallCount = 0;
  std::int64_t ErrorCount = 0;
  std::int64_t TotalSeconds = 0, TotalMinutes = 0, TotalHours = 0;
  std::int16_t ChargedSum = 0;  // stays 16-bit: passing 32767 is the "Overflow" failure
};

void WriteOverallUsage(ReportChannel& report, const ScanTotals& totals) {
  // div and mod truncate towards zero, as C++ does.
  const std::int64_t seconds = totals.TotalSeconds % 60;
  const std::int64_t allMinutes = totals.TotalSeconds / 60 + totals.TotalMinutes;
  WriteReportTotals(report, allMinutes / 60 + totals.TotalHours, allMinutes % 60, seconds,
                    totals.ChargedSum);
}

// The system name of a connection line, as a piece of the line (or a fixed text), so the
// scan can keep it in its own reused string.
std::string_view SystemNamePart(std::string_view line) {
  ConnectionParts parts;
  FindConnectionParts(line, parts);
  if (parts.Manual) return "Manual Entry";
  const auto afterWith = static_cast<std::int64_t>(parts.NameLeadIn);
  const std::string_view trimmed = TrimRight(line);
  // A line that ends right after "with :" leaves nothing, not a negative length.
  const std::int64_t length = static_cast<std::int64_t>(trimmed.size()) - afterWith - 6;
  if (length <= 0) return {};
  return LeftPart(RightPart(trimmed, static_cast<std::size_t>(length)), 18);
}

}  // namespace

std::string SystemNameOf(std::string_view line) {
  return std::string(SystemNamePart(line));
}

void ScanLog(RunValues& run, Console& console, LogChannel& log, ReportChannel& report) {
  WriteReportHead(report, DateText(ReadClock()));

  ScanTotals totals;
  ProgressDisplay progress;
  ElapsedSearch search;
  std::string line;
  std::string searchLine;  // the lines read while looking for a call's length
  std::string systemName;
  std::string numberShown;
  while (search.ConnectionPending || !LogAtEnd(log)) {
    if (search.ConnectionPending) {
      // The connection line that cut the last search short, already read and counted.
      search.ConnectionPending = false;
      line.swap(searchLine);
    } else {
      ReadLogLine(log, line);
      CountLine(console, progress, run.LineCount);
      CheckEndSignal();
    }
    LineMarkers markers;
    FindMarkers(line, markers);
    if (markers.Connection) systemName.assign(SystemNamePart(line));
    if (!markers.Number) continue;

    // The number line stays in line while the search reads on: its fields are formatted
    // only for a call that gets a row (most long-distance calls are busy lines of no length).
    FindElapsed(search, totals.CallCount, log, console, progress, run.LineCount, searchLine);
    run.ActualText = search.ActualText;
    if (!search.ChargedText.empty()) {  // an empty one adds nothing: skip reading it
      totals.ChargedSum =
          RoundHalfEven(static_cast<double>(totals.ChargedSum) + ValueOf(search.ChargedText));
    }
    totals.TotalSeconds += search.Seconds;
    totals.TotalMinutes += search.Minutes;
    totals.TotalHours += search.Hours;

    if (run.ActualText.empty()) {
      run.ActualText = "*Log Err*";
      ++totals.ErrorCount;
      ShowLogError(console);
    }
    if (run.ActualText == "0") continue;  // no length: no row, the name stays for the next call
    const std::size_t colon = FindText(line, ": 1");
    numberShown = FormatNumber(RightPart(line, line.size() - colon - 1));
    run.DateShown = FormatDate(LeftPart(line, 8));
    run.TimeShown = FormatTime(MidPart(line, 11, 8));
    WriteReportRow(report, totals.CallCount, run.DateShown, systemName, numberShown, run.TimeShown,
                   search.ChargedText, run.ActualText);
    systemName = "UNKNOWN";
  }

  WriteOverallUsage(report, totals);
  ShowSummary(console, totals.ErrorCount);
  run.EndTime = TimeText(ReadClock());
  ComputeRunSeconds(run);
}

}  // namespace tolrep
