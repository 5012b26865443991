#pragma once
// The run's length in seconds, for the closing line.
#include "run/run_values.h"

namespace tolrep {

// StartTime from the time of day, with the steady clock read at the same moment.
void TakeStartTime(RunValues& run);
// EndTime from the time of day, with the steady clock read at the same moment.
void TakeEndTime(RunValues& run);

// RunSeconds: the steady clock's time from StartTime to EndTime, counted as the time of day
// counts it (the change from StartTime to the end's time of day, each rounded to the nearest
// second), as if the time of day had run on undisturbed. A clock set back or forward during
// the run, or a run past midnight, changes nothing.
void ComputeRunSeconds(RunValues& run);

}  // namespace tolrep
