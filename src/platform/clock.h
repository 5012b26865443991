#pragma once
#include <cstdint>

#include "text/clock_text.h"

namespace tolrep {

// The local date and time of day now, to hundredths of a second.
ClockReading ReadClock();
// A steady clock in nanoseconds from an origin of its own: it runs at the pace of real time,
// and no setting of the date or the time of day (by hand, or by a time service) moves it.
std::int64_t ReadSteadyClock();

}  // namespace tolrep
