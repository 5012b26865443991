#pragma once
// The conversions from the raw pieces of a log line to the forms shown in the report. They
// work on character positions only and never validate their input.
#include <cstdint>
#include <string>
#include <string_view>

namespace tolrep {

// The parts of a call's duration and the minutes charged for it.
struct CallLength {
  std::int16_t Seconds = 0, Minutes = 0, Hours = 0, Charged = 0;
};

std::string FormatDate(std::string_view raw);          // yy-mm-dd -> mm/dd/yy by positions
std::string FormatTime(std::string_view raw);          // hh:mm:ss -> the 12-hour form of the table
std::string FormatNumber(std::string_view raw);        // 1-800-555-1212 -> "800 555-1212"
CallLength ChargedMinutes(std::string_view duration);  // hh:mm:ss -> parts and charged minutes

}  // namespace tolrep
