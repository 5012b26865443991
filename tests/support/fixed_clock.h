#pragma once
// A fixed clock for runs of the built program: a preloaded fake clock, so that reports of
// different runs carry the same date line and every run takes 0 seconds.
#include <string>
#include <vector>

#include "support/child_process.h"

namespace tolrep::testing {

// The environment changes that fix the clock at 1993-08-01 09:00:00, the steady clocks standing
// still with it; alsoPreloaded, when not empty, is preloaded after the fake clock.
std::vector<EnvironmentChange> FixedClockEnvironment(const std::string& alsoPreloaded = {});

}  // namespace tolrep::testing
