#pragma once
// Opening both files from the command tail: the two names, the output-name rule, the log's
// existence test, and the reading notice.
#include <string>

#include "analysis/log_reader.h"
#include "output/console.h"
#include "output/report_channel.h"
#include "run/run_values.h"

namespace tolrep {

// The output-name rule, on the name as typed: when its last three characters are EXE or COM
// in any case, the three characters after the first "." (the first three when there is none)
// become TXT, each letter in the case of the one it replaces. The length never changes.
void ApplyOutputNameRule(std::string& name);

// Takes StartTime, splits the command tail into the log's and the report's names, applies the
// output-name rule, tests and opens the log, opens the report and shows the reading notice.
// On return both channels are open; otherwise it has thrown EarlyEnd or a RunFailure.
void OpenFiles(RunValues& run, Console& console, LogChannel& log, ReportChannel& report);

}  // namespace tolrep
