#include "platform/clock.h"

#include <time.h>

namespace tolrep {

ClockReading ReadClock() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  tm local{};
  localtime_r(&now.tv_sec, &local);
  ClockReading reading;
  reading.Year = local.tm_year + 1900;
  reading.Month = local.tm_mon + 1;
  reading.Day = local.tm_mday;
  reading.Hour = local.tm_hour;
  reading.Minute = local.tm_min;
  reading.Second = local.tm_sec;
  // The division truncates: 999,999,999 ns gives 99, never 100.
  reading.Hundredths = static_cast<int>(now.tv_nsec / 10'000'000);
  return reading;
}

std::int64_t ReadSteadyClock() {
  timespec now{};
  // The boot-time clock goes on while the machine sleeps, so a run that spans a suspend shows
  // the time it really took.
#if defined(CLOCK_BOOTTIME)
  if (clock_gettime(CLOCK_BOOTTIME, &now) != 0) clock_gettime(CLOCK_MONOTONIC, &now);
#else
  clock_gettime(CLOCK_MONOTONIC, &now);
#endif
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

}  // namespace tolrep
