#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "analysis/log_reader.h"
#include "output/console.h"
#include "output/progress_display.h"
#include "output/report_channel.h"

namespace tolrep {

// Reads the log once from start to end, writes the report head, one row per long-distance
// call and the totals, and shows progress (every line read counted on counter, which starts
// at 0) and the summary on the console.
void ScanLog(Console& console, LogChannel& log, ReportChannel& report, LineCounter& counter);

// The system name a "Connected with" line gives: "Manual Entry" for a manual entry, else the
// text after "with : " without trailing blanks, cut to 18 characters.
std::string SystemNameOf(std::string_view line);

}  // namespace tolrep
