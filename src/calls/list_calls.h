#pragma once
// The listing itself: the log read once through the call walk, and what the options ask for
// (rows, group sums or the slice) written into the output.
#include "analysis/log_reader.h"
#include "calls/calls_options.h"
#include "calls/calls_output.h"

namespace tolrep {

// Reads the open log to its end and puts the listing into output's pending bytes, writing them
// out piece by piece (rows as records, which the writer thread makes the rows of: the last are
// handed over before it returns); stops early when a write fails (output.Error). A read the system refuses
// raises RunFailure with the reader's message.
void ListCalls(const CallsOptions& options, LogChannel& log, CallsOutput& output);

}  // namespace tolrep
