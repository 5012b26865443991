/*
 * Checks the date and time texts made from a clock reading, with times rounded by their
 * hundredths.
 */
#include "text/clock_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tolrep {
namespace {

// Leaves the date fields at their defaults, as the time cases do not depend on them.
ClockReading At(int hour, int minute, int second, int hundredths) {
  ClockReading clock;
  clock.Hour = hour;
  clock.Minute = minute;
  clock.Second = second;
  clock.Hundredths = hundredths;
  return clock;
}

TEST(ClockText, DateIsMonthDayYearZeroPadded) {
  struct Case {
    int Year, Month, Day;
    std::string Want;
  };
  // The year is padded to four digits, so 999 reads 0999.
  const Case cases[] = {
      {1993, 7, 5, "07-05-1993"},
      {2024, 12, 31, "12-31-2024"},
      {1980, 1, 1, "01-01-1980"},
      {999, 2, 3, "02-03-0999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Want);
    ClockReading clock;
    clock.Year = c.Year;
    clock.Month = c.Month;
    clock.Day = c.Day;
    EXPECT_EQ(DateText(clock), c.Want);
  }
}

TEST(ClockText, TimeIsRoundedToTheNearestSecondWithCarry) {
  struct Case {
    ClockReading Clock;
    std::string Want;
  };
  // From 50 hundredths on the second goes up, and the carry runs through minutes and hours:
  // 13:59:59.99 gives 14:00:00. It stops at the hour, so the day's last half second reads
  // 24:00:00, not 00:00:00.
  const Case cases[] = {
      {At(0, 0, 0, 0), "00:00:00"},     {At(9, 5, 7, 49), "09:05:07"},
      {At(9, 5, 7, 50), "09:05:08"},    {At(13, 45, 59, 50), "13:46:00"},
      {At(13, 59, 59, 99), "14:00:00"}, {At(23, 59, 59, 49), "23:59:59"},
      {At(23, 59, 59, 50), "24:00:00"}, {At(23, 59, 59, 60), "24:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Want);
    EXPECT_EQ(TimeText(c.Clock), c.Want);
  }
}

}  // namespace
}  // namespace tolrep
