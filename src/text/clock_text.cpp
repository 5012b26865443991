#include "text/clock_text.h"

#include <cstdio>

namespace tolrep {

std::string DateText(const ClockReading& clock) {
  char text[48];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", clock.Month, clock.Day, clock.Year);
  return text;
}

std::string TimeText(const ClockReading& clock) {
  // Round to the nearest second and carry upwards; the hour is left unwrapped.
  long total = (static_cast<long>(clock.Hour) * 60 + clock.Minute) * 60 + clock.Second;
  if (clock.Hundredths >= 50) ++total;
  char text[48];
  std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", total / 3600, total / 60 % 60, total % 60);
  return text;
}

}  // namespace tolrep
