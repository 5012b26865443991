#pragma once
#include "analysis/log_reader.h"
#include "output/console.h"
#include "output/report_channel.h"
#include "run/run_values.h"

namespace tolrep {

// Reads the log once from start to end, writes the report head, one row per long-distance
// call and the totals, shows progress and the summary on the console, and takes EndTime and
// the run's length.
void ScanLog(RunValues& run, Console& console, LogChannel& log, ReportChannel& report);

// The system name a "Connected with" line gives: "Manual Entry" for a manual entry, else the
// text after "with : " without trailing blanks, cut to 18 characters.
std::string SystemNameOf(std::string_view line);

}  // namespace tolrep
