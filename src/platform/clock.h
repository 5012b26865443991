#pragma once
#include "text/clock_text.h"

namespace tolrep {

// The local date and time of day now, to hundredths of a second.
ClockReading ReadClock();

}  // namespace tolrep
