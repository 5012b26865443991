#include "analysis/scan_log.h"

#include "analysis/call_walk.h"
#include "analysis/field_conversions.h"
#include "output/progress_display.h"
#include "output/report_layout.h"
#include "platform/clock.h"
#include "text/clock_text.h"
#include "text/text_rules.h"

namespace tolrep {

namespace {

// Sums over all calls; wide, so that big logs give right totals.
struct ScanTotals {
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

// What a call that gets a row adds to the totals, the error notice and the row.
void TakeRow(MarkedLineReader& reader, ReportChannel& report, const WalkCall& call,
             ScanTotals& totals) {
  // Every line read is shown on the console before anything else is shown there or can fail.
  ShowLinesRead(reader);
  std::string_view actualText = "*Log Err*";
  std::string chargedText;
  if (call.Status == CallStatus::Reported) {
    actualText = call.ActualText;
    chargedText = NumberText(call.Length.Charged);
    totals.ChargedSum =
        RoundHalfEven(static_cast<double>(totals.ChargedSum) + ValueOf(chargedText));
    totals.TotalSeconds += call.Length.Seconds;
    totals.TotalMinutes += call.Length.Minutes;
    totals.TotalHours += call.Length.Hours;
  } else {
    ++totals.ErrorCount;
    ShowLogError(*reader.Progress);
  }
  const std::string_view numberLine = call.NumberLine;
  const std::size_t colon = FindText(numberLine, ": 1");
  const std::string numberShown =
      FormatNumber(RightPart(numberLine, numberLine.size() - colon - 1));
  WriteReportRow(report, call.Row, FormatDate(LeftPart(numberLine, 8)), SystemOf(call),
                 numberShown, FormatTime(MidPart(numberLine, 11, 8)), chargedText, actualText);
}

}  // namespace

std::string SystemNameOf(std::string_view line) {
  return std::string(SystemNamePart(line));
}

void ScanLog(Console& console, LogChannel& log, ReportChannel& report, LineCounter& counter) {
  WriteReportHead(report, DateText(ReadClock()));

  ScanTotals totals;
  CallWalk walk{.Reader{
      .Log = log, .Progress = &console, .Counter = &counter, .ElapsedInSearchOnly = true}};
  WalkCall call;
  // Only the calls with a row are handed out.
  while (ReadCall(walk, call)) TakeRow(walk.Reader, report, call, totals);

  WriteOverallUsage(report, totals);
  ShowSummary(console, totals.ErrorCount);
}

}  // namespace tolrep
