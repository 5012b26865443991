#pragma once
// The date and time-of-day texts, made from one reading of the local clock.
#include <string>

namespace tolrep {

// The local date and time of day as the clock gives them.
struct ClockReading {
  int Year = 1980, Month = 1, Day = 1;
  int Hour = 0, Minute = 0, Second = 0, Hundredths = 0;
};

// mm-dd-yyyy, each part zero-padded.
std::string DateText(const ClockReading& clock);
// hh:mm:ss rounded to the nearest second; the hour is not wrapped, so the last half second of
// a day reads 24:00:00.
std::string TimeText(const ClockReading& clock);

}  // namespace tolrep
