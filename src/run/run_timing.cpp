/*
 * Works out the run's length from two clock texts, field by field, and stores it as text without
 * leading blanks.
 */
#include "run/run_timing.h"

#include "text/text_rules.h"

namespace tolrep {

namespace {
std::int64_t RoundedPart(const std::string& time, std::size_t position) {
  return RoundHalfEven(ValueOf(MidPart(time, position, 2)));
}
}  // namespace

void ComputeRunSeconds(RunValues& run) {
  const std::int64_t h1 = RoundedPart(run.StartTime, 1), m1 = RoundedPart(run.StartTime, 4),
                     s1 = RoundedPart(run.StartTime, 7);
  std::int64_t h2 = RoundedPart(run.EndTime, 1);
  const std::int64_t m2 = RoundedPart(run.EndTime, 4), s2 = RoundedPart(run.EndTime, 7);
  std::int64_t seconds = 0;
  if (h2 == h1 && m2 == m1) {
    seconds = s2 - s1;
  } else if (h2 == h1) {
    // 10:05:50 to 10:07:10 gives 10 + 60 * 1 + 10 = 80.
    seconds = (60 - s1) + 60 * (m2 - m1 - 1) + s2;
  } else {
    if (h1 > h2) h2 += 24;  // the run passed midnight
    // 23:59:50 to 00:00:05 makes h2 24, so 10 + 60 * 0 + 5 = 15.
    seconds = (60 - s1) + 60 * ((h2 - h1 - 1) * 60 + (59 - m1) + m2) + s2;
  }
  run.RunSeconds = std::string(TrimLeft(NumberText(seconds)));
}

}  // namespace tolrep
