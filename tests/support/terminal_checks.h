#pragma once
// Checks on a run on a pseudo-terminal that several tests make alike.
#include "support/terminal_harness.h"

namespace tolrep::testing {

// The run ended by signal, and left the terminal as it found it: line settings back (canonical,
// echo) and the cursor shown, the show sequence the last bytes sent.
void ExpectEndedBySignalWithTerminalBack(const TerminalRun& run, int signal);

}  // namespace tolrep::testing
