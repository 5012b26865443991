#pragma once
// The values that live for the whole run.
#include <cstdint>
#include <string>

namespace tolrep {

struct RunValues {
  std::string CommandTail;  // leading blanks removed, a..z upper-cased
  std::string TypedTail;    // the same characters in the case the user typed them
  std::string OutputName;   // the report's name as shown (upper case)
  std::string OutputPath;   // the report's name in typed case, as opened
  std::string StartTime, EndTime;
  std::string RunSeconds;
  std::int64_t LineCount = 0;  // log lines read so far, advanced only by CountLine
  std::string DateShown, TimeShown, ActualText;
};

}  // namespace tolrep
