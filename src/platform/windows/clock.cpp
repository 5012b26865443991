/*
 * Reads the local date and time in one call, so all fields belong to the same moment.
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
  // Cut, not rounded: 999 milliseconds give 99, never 100.
  reading.Hundredths = local.wMilliseconds / 10;
  return reading;
}

}  // namespace tolrep
