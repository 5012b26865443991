#include "analysis/scan_log.h"

#include "analysis/call_search.h"
#include "analysis/field_conversions.h"
#include "analysis/find_elapsed.h"
#include "analysis/marked_lines.h"
#include "analysis/markers.h"
#include "output/progress_display.h"
#include "output/report_layout.h"
#include "platform/clock.h"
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

// The lines the scan keeps in the reader while it reads on.
constexpr std::size_t ConnectionSlot = 0;  // the last connection line
constexpr std::size_t NumberSlot = 1;      // the number line of the call searched for

// Where the system name of the current connection comes from. The name is worked out only
// for a call that gets a row: most connection lines are followed by no long-distance call.
enum class SystemName { Nothing, ConnectionLine, Unknown };

void WriteOverallUsage(ReportChannel& report, const ScanTotals& totals) {
  // div and mod truncate towards zero, as C++ does.
  const std::int64_t seconds = totals.TotalSeconds % 60;
  const std::int64_t allMinutes = totals.TotalSeconds / 60 + totals.TotalMinutes;
  WriteReportTotals(report, allMinutes / 60 + totals.TotalHours, allMinutes % 60, seconds,
                    totals.ChargedSum);
}

// The system name of a connection line, as a piece of the line or a fixed text.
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

std::string_view ShownName(SystemName name, std::string_view connectionLine) {
  switch (name) {
    case SystemName::ConnectionLine:
      return SystemNamePart(connectionLine);
    case SystemName::Unknown:
      return "UNKNOWN";
    case SystemName::Nothing:
      break;
  }
  return {};
}

// What a call whose search ended adds to the totals, the error notice and the row.
void TakeCall(MarkedLineReader& reader, ReportChannel& report, ElapsedEnd end,
              const std::string& foundText, const CallLength& length, ScanTotals& totals,
              SystemName& name) {
  if (end == ElapsedEnd::NoLength) return;  // no row; the name stays for the next call
  // A search that ran into the end of the log gives its row the last call's number.
  if (end != ElapsedEnd::LogEnded) ++totals.CallCount;
  // Every line read is shown on the console before anything else is shown there or can fail.
  ShowLinesRead(reader);
  std::string_view actualText = "*Log Err*";
  std::string chargedText;
  if (end == ElapsedEnd::Found) {
    actualText = foundText;
    chargedText = NumberText(length.Charged);
    totals.ChargedSum =
        RoundHalfEven(static_cast<double>(totals.ChargedSum) + ValueOf(chargedText));
    totals.TotalSeconds += length.Seconds;
    totals.TotalMinutes += length.Minutes;
    totals.TotalHours += length.Hours;
  } else {
    ++totals.ErrorCount;
    ShowLogError(*reader.Progress);
  }
  const std::string_view numberLine = HeldText(reader, NumberSlot);
  const std::size_t colon = FindText(numberLine, ": 1");
  const std::string numberShown =
      FormatNumber(RightPart(numberLine, numberLine.size() - colon - 1));
  WriteReportRow(report, totals.CallCount, FormatDate(LeftPart(numberLine, 8)),
                 ShownName(name, HeldText(reader, ConnectionSlot)), numberShown,
                 FormatTime(MidPart(numberLine, 11, 8)), chargedText, actualText);
  name = SystemName::Unknown;
}

}  // namespace

std::string SystemNameOf(std::string_view line) {
  return std::string(SystemNamePart(line));
}

void ScanLog(Console& console, LogChannel& log, ReportChannel& report, LineCounter& counter) {
  WriteReportHead(report, DateText(ReadClock()));

  ScanTotals totals;
  SystemName name = SystemName::Nothing;
  MarkedLineReader reader{
      .Log = log, .Progress = &console, .Counter = &counter, .ElapsedInSearchOnly = true};
  MarkedLine line;
  std::string actualText;
  CallLength length;
  bool more = ReadMarkedLine(reader, line);
  while (more) {
    if (line.Markers.Connection) {
      name = SystemName::ConnectionLine;
      HoldLine(reader, ConnectionSlot, line.Text);
    }
    if (!StartsCallSearch(line.Markers)) {
      more = ReadMarkedLine(reader, line);
      continue;
    }
    HoldLine(reader, NumberSlot, line.Text);
    const ElapsedEnd end = FindElapsed(reader, line, actualText, length);
    TakeCall(reader, report, end, actualText, length, totals, name);
    // A search cut short by a connection leaves that line in line: it is looked at next, so
    // the new connection's system name is taken.
    more = end == ElapsedEnd::ConnectionLine || ReadMarkedLine(reader, line);
  }

  WriteOverallUsage(report, totals);
  ShowSummary(console, totals.ErrorCount);
}

}  // namespace tolrep
