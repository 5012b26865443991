/*
 * Lays out the report text: a centred title block with the column headings, one row per call, and
 * the closing totals. Everything goes through the report channel, whose running column is the only
 * state that links one print to the next. A column stop already passed starts a new line, so an
 * overlong field pushes the next one down a line instead of being cut or running into it.
 */
#include "output/report_layout.h"

#include <string>

#include "text/text_rules.h"

namespace tolrep {

namespace {
void WriteCentredTitle(ReportChannel& report, std::string_view title) {
  // Computed as a signed value: a title wider than 80 gives a negative count, which must become 0
  // before the cast to size_t. An 18-character title gets 31 blanks.
  const auto blanks =
      RoundHalfEven((80.0 - static_cast<double>(title.size())) / 2.0);  // 26.5 gives 26
  PrintText(report, Repeat(static_cast<std::size_t>(blanks < 0 ? 0 : blanks), " "));
  PrintText(report, title);
  PrintLineEnd(report);
}
}  // namespace

void WriteReportHead(ReportChannel& report, std::string_view dateText) {
  WriteCentredTitle(report, "Telix Log Analysis");
  WriteCentredTitle(report, "Long Distance Detail Report");
  WriteCentredTitle(report, std::string("Generated ").append(dateText));
  PrintLineEnd(report);
  PrintColumnStop(report, 5);
  PrintText(report, "Date");
  PrintColumnStop(report, 16);
  PrintText(report, "System Called");
  // The headings from here on have stops of their own, 38, 51 and 69 against 35, 48 and 68 in the
  // rows, so moving a column means changing both functions.
  PrintColumnStop(report, 38);
  PrintText(report, "Number");
  PrintColumnStop(report, 51);
  PrintText(report, "Time");
  PrintColumnStop(report, 63);
  PrintText(report, "Min.");
  PrintColumnStop(report, 69);
  PrintText(report, "Actual");
  PrintLineEnd(report);
  PrintLineEnd(report);
}

void WriteReportRow(ReportChannel& report, std::int64_t callCount, std::string_view dateShown,
                    std::string_view systemName, std::string_view numberShown,
                    std::string_view timeShown, std::string_view chargedText,
                    std::string_view actualText) {
  // Ends a line left unfinished; at column 1 it prints nothing.
  PrintColumnStop(report, 1);
  PrintText(report, TrimLeft(NumberText(callCount)));
  PrintColumnStop(report, 5);
  PrintText(report, dateShown);
  PrintColumnStop(report, 16);
  PrintText(report, systemName);
  // A 19-character name from column 16 ends exactly at this stop, with no blank between; one of 20
  // sends the number to the next line.
  PrintColumnStop(report, 35);
  PrintText(report, numberShown);
  PrintColumnStop(report, 48);
  PrintText(report, timeShown);
  PrintColumnStop(report, 63);
  PrintText(report, chargedText);
  PrintColumnStop(report, 68);
  PrintText(report, actualText);
  PrintLineEnd(report);
}

void WriteReportTotals(ReportChannel& report, std::int64_t hours, std::int64_t minutes,
                       std::int64_t seconds, std::int64_t chargedSum) {
  PrintLineEnd(report);
  PrintText(report, "     Actual overall LD usage: ");
  // The integer item brings its own sign place and trailing blank, so the texts around it carry
  // none: 5 gives " 5 Hours,".
  PrintInteger(report, hours);
  PrintText(report, "Hours,");
  PrintInteger(report, minutes);
  PrintText(report, "Minutes, and");
  PrintInteger(report, seconds);
  PrintText(report, "Seconds.");
  PrintLineEnd(report);
  PrintText(report, "Minutes charged by Phone Co.: ");
  PrintInteger(report, chargedSum);
  PrintLineEnd(report);
}

}  // namespace tolrep
