/*
 * Reads local date and time, which can jump when the clock is set, and a monotonic nanosecond
 * count for measuring intervals.
 */
#include "platform/clock.h"

#include <windows.h>

namespace tolrep {

ClockReading ReadClock() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  ClockReading reading;
  reading.Year = local.wYear;
  reading.Month = local.wMonth;
  reading.Day = local.wDay;
  reading.Hour = local.wHour;
  reading.Minute = local.wMinute;
  reading.Second = local.wSecond;
  // Cut, not rounded: 999 ms gives 99, never 100.
  reading.Hundredths = local.wMilliseconds / 10;
  return reading;
}

std::int64_t ReadSteadyClock() {
  LARGE_INTEGER count{};
  LARGE_INTEGER frequency{};
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&frequency);
  // Whole seconds and the rest apart, so that the product cannot overflow.
  const std::int64_t perSecond = frequency.QuadPart;
  // At 10,000,000 counts a second, 25,000,001 counts give 2,000,000,000 + 500,000,100 ns.
  return count.QuadPart / perSecond * 1'000'000'000 +
         count.QuadPart % perSecond * 1'000'000'000 / perSecond;
}

}  // namespace tolrep
