#include "run/run_timing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <regex>
#include <string>

namespace tolrep {
namespace {

constexpr std::int64_t Millisecond = 1'000'000;
constexpr std::int64_t Second = 1000 * Millisecond;

// The seconds count as the time of day's rounded seconds would have without a step of the
// clock: from the start's hundredths on, elapsed later, each end rounded half upwards.
TEST(ComputeRunSeconds, CountsTheSteadyClockAsTheTimeOfDayRoundsIt) {
  struct Case {
    int startHundredths;
    std::int64_t elapsed;
    const char* seconds;
  };
  const Case cases[] = {
      {0, 0, "0"},
      {0, 499 * Millisecond, "0"},
      {0, 500 * Millisecond, "1"},  // the end reads half a second on: rounded up
      {49, 10 * Millisecond, "1"},  // 05.49 rounds down, 05.50 up
      {50, 0, "0"},                 // both ends round up alike
      {99, 500 * Millisecond, "0"},  // 05.99 and 06.49 both read 06
      {99, 510 * Millisecond, "1"},
      {20, 2 * Second, "2"},
      {0, 40 * Second, "40"},
      {75, 3600 * Second, "3600"},
      {0, 32800 * Second, "32800"},  // past the 16-bit range, still right
      {30, -5 * Second, "0"},        // a steady clock never goes back; nothing below 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.startHundredths) + " hundredths, " +
                 std::to_string(c.elapsed) + " ns");
    RunValues run;
    run.StartHundredths = c.startHundredths;
    run.StartSteady = 1'000 * Second;
    run.EndSteady = run.StartSteady + c.elapsed;
    ComputeRunSeconds(run);
    EXPECT_EQ(run.RunSeconds, c.seconds);
  }
}

// The time of day gives only the texts: a clock set back an hour, or a run past midnight,
// leaves the seconds to the steady clock.
TEST(ComputeRunSeconds, TheTimeOfDayNeverDecidesTheSeconds) {
  struct Case {
    const char *start, *end;
  };
  const Case cases[] = {{"10:00:25", "09:00:27"}, {"23:59:58", "00:00:00"}, {"10:00:25", "10:00:20"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " to " + c.end);
    RunValues run;
    run.StartTime = c.start;
    run.EndTime = c.end;
    run.StartSteady = 77 * Second;
    run.EndSteady = 79 * Second + 100 * Millisecond;
    ComputeRunSeconds(run);
    EXPECT_EQ(run.RunSeconds, "2");
  }
}

TEST(ComputeRunSeconds, TheClocksAreReadAtTheStartAndTheEnd) {
  RunValues run;
  TakeStartTime(run);
  TakeEndTime(run);
  const std::regex time("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]");
  EXPECT_TRUE(std::regex_match(run.StartTime, time)) << run.StartTime;
  EXPECT_TRUE(std::regex_match(run.EndTime, time)) << run.EndTime;
  EXPECT_GE(run.StartHundredths, 0);
  EXPECT_LT(run.StartHundredths, 100);
  EXPECT_GT(run.StartSteady, 0);
  EXPECT_GE(run.EndSteady, run.StartSteady);
}

}  // namespace
}  // namespace tolrep
