#pragma once
// Where every piece of the report stands: title block, column header, rows, totals.
#include <cstdint>
#include <string_view>

#include "output/report_channel.h"

namespace tolrep {

// The three centred titles (the third carries dateText), an empty line, the column header
// and another empty line.
void WriteReportHead(ReportChannel& report, std::string_view dateText);
// One row at the column stops 1, 5, 16, 35, 48, 63 and 68.
void WriteReportRow(ReportChannel& report, std::int64_t callCount, std::string_view dateShown,
                    std::string_view systemName, std::string_view numberShown,
                    std::string_view timeShown, std::string_view chargedText,
                    std::string_view actualText);
// An empty line, the overall usage and the charged-minutes total.
void WriteReportTotals(ReportChannel& report, std::int64_t hours, std::int64_t minutes,
                       std::int64_t seconds, std::int64_t chargedSum);

}  // namespace tolrep
