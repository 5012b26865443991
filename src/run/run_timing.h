#pragma once
// The run's length in seconds, for the closing line.
#include "run/run_values.h"

namespace tolrep {

// RunSeconds from StartTime and EndTime (hh:mm:ss, the hour possibly 24), with a run past
// midnight wrapped into the next day.
void ComputeRunSeconds(RunValues& run);

}  // namespace tolrep
