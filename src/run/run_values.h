#pragma once
// The values that live for the whole run.
#include <cstdint>
#include <filesystem>
#include <string>

#include "output/progress_display.h"

namespace tolrep {

// The report's name, settled by OpenFiles after the output-name rule.
struct ReportName {
  std::string Shown;           // as the console shows it: the letters a to z upper-cased
  std::filesystem::path Path;  // as typed, the path this system opens
};

struct RunValues {
  std::string CommandTail;  // as typed, leading blanks removed; shown through UpperCased
  ReportName OutputName;
  std::string StartTime, EndTime;  // hh:mm:ss when the files were opened and the scan ended
  int StartHundredths = 0;         // the time of day's hundredths of a second at StartTime
  std::int64_t StartSteady = 0, EndSteady = 0;  // the steady clock at StartTime and EndTime
  std::string RunSeconds;          // whole seconds from StartTime to EndTime, as shown
  LineCounter Counter;             // its LineCount: the log lines read so far
};

}  // namespace tolrep
