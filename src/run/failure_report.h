#pragma once
// The end of a failed run on the console: the failure report and the key wait after it.
#include <string>

#include "output/console.h"
#include "text/run_end.h"

namespace tolrep {

// "<message> in module TOLREP   at address SSSS:OOOO", the location in upper-case hex.
std::string FailureText(const RunFailure& failure);
// The failure report on standard output: CR LF, the failure text, CR LF.
void ShowFailure(Console& console, const RunFailure& failure);
// CR LF, "Hit any key to return to system", one key awaited (typed-ahead keys discarded), CR LF.
void AwaitKeyAfterFailure(Console& console);

}  // namespace tolrep
