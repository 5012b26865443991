#pragma once
// The command line of tolrep-calls, read by GNU conventions: options before or after the log's
// name, "--" ends the options, "-" names standard input.
#include <string>
#include <vector>

namespace tolrep {

// What the rows are gathered by (--by); None writes one row per call.
enum class CallGroup { None, Month, System, Number, All };

struct CallsOptions {
  CallGroup By = CallGroup::None;
  std::string From;  // YYYY-MM-DD, or empty when not given
  std::string To;
  bool Slice = false;
  std::string OutputName;  // empty: standard output
  std::string LogName;     // "-": standard input
  bool Help = false;
  bool Version = false;
};

// Reads the arguments (those after the program's name); false with a one-line message when an
// option, its value or the number of log names is wrong.
bool ReadCallsOptions(const std::vector<std::string>& arguments, CallsOptions& options,
                      std::string& message);

// True when text is a date of the calendar written YYYY-MM-DD.
bool IsIsoDate(const std::string& text);

}  // namespace tolrep
