#pragma once
#include "analysis/log_reader.h"
#include "output/console.h"
#include "output/report_channel.h"
#include "run/run_values.h"

namespace tolrep {

// Takes StartTime, splits the command tail into the log's and the report's names, applies the
// output-name rule, tests and opens the log, opens the report and shows the reading notice.
// On return both channels are open; otherwise it has thrown EarlyEnd or a RunFailure.
void OpenFiles(RunValues& run, Console& console, LogChannel& log, ReportChannel& report);

}  // namespace tolrep
