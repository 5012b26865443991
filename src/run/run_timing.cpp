#include "run/run_timing.h"

#include "platform/clock.h"
#include "text/clock_text.h"
#include "text/text_rules.h"

namespace tolrep {

namespace {
constexpr std::int64_t NanosecondsPerHundredth = 10'000'000;
constexpr std::int64_t NanosecondsPerSecond = 100 * NanosecondsPerHundredth;
}  // namespace

void TakeStartTime(RunValues& run) {
  const ClockReading now = ReadClock();
  run.StartSteady = ReadSteadyClock();
  run.StartTime = TimeText(now);
  run.StartHundredths = now.Hundredths;
}

void TakeEndTime(RunValues& run) {
  run.EndSteady = ReadSteadyClock();
  run.EndTime = TimeText(ReadClock());
}

void ComputeRunSeconds(RunValues& run) {
  // The end's time of day, undisturbed, lies elapsed after the start's; both are rounded to
  // the nearest second, half a second upwards, as TimeText rounds.
  const std::int64_t elapsed =
      run.EndSteady > run.StartSteady ? run.EndSteady - run.StartSteady : 0;
  const std::int64_t into = run.StartHundredths * NanosecondsPerHundredth;
  const std::int64_t half = NanosecondsPerSecond / 2;
  const std::int64_t seconds =
      (into + elapsed + half) / NanosecondsPerSecond - (into + half) / NanosecondsPerSecond;
  run.RunSeconds = std::string(TrimLeft(NumberText(seconds)));
}

}  // namespace tolrep
