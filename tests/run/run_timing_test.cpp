#include "run/run_timing.h"

#include <gtest/gtest.h>

#include <string>

namespace tolrep {
namespace {

TEST(ComputeRunSeconds, SameMinuteNextMinuteAndMidnight) {
  struct Case {
    const char *start, *end, *seconds;
  };
  const Case cases[] = {
      {"10:00:05", "10:00:05", "0"},
      {"10:00:05", "10:00:09", "4"},
      {"10:59:30", "11:00:10", "40"},
      {"10:10:50", "10:12:05", "75"},
      {"23:59:58", "00:00:03", "5"},  // past midnight
      {"23:59:58", "24:00:00", "2"},  // the last half second of the day reads 24:00:00
      {"24:00:00", "00:00:01", "1"},
      {"08:00:00", "17:06:40", "32800"},  // past the 16-bit range, still right
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " to " + c.end);
    RunValues run;
    run.StartTime = c.start;
    run.EndTime = c.end;
    ComputeRunSeconds(run);
    EXPECT_EQ(run.RunSeconds, c.seconds);
  }
}

}  // namespace
}  // namespace tolrep
