#pragma once
// Opening both files from the command tail: the two names, the output-name rule, the log's
// existence test, and the reading notice.
#include <string>
#include <string_view>

#include "analysis/log_reader.h"
#include "output/console.h"
#include "output/report_channel.h"
#include "run/run_values.h"

namespace tolrep {

// The two names of a command tail.
struct CommandNames {
  std::string Log;
  std::string Report;
};

// Splits the tail, its leading and trailing blanks dropped, into the two names. The log's name
// is the first word, or the text between a double quote at the start and the next double quote
// when the end or a blank follows that. The report's name is everything after it without its
// leading blanks, its inner blanks as typed, and without its double quotes when it starts and
// ends with one and holds no other. A double quote anywhere else stays in the name (and makes
// it a "Bad file name"). False when either name is missing or empty.
bool SplitCommandTail(std::string_view tail, CommandNames& names);

// The output-name rule, on the name as typed: when its last three characters are EXE or COM
// in any case, the three characters after the first "." (the first three when there is none)
// become TXT, each letter in the case of the one it replaces. The length never changes.
void ApplyOutputNameRule(std::string& name);

// Takes StartTime, splits the command tail into the log's and the report's names, takes each
// as the system will open it (NameAsOpened), applies the output-name rule, tests and opens the
// log, opens the report and shows the reading notice (the log's name as typed).
// On return both channels are open; otherwise it has thrown EarlyEnd or a RunFailure.
void OpenFiles(RunValues& run, Console& console, LogChannel& log, ReportChannel& report);

}  // namespace tolrep
