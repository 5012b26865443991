#pragma once
#include "platform/signals.h"
#include "text/run_end.h"

namespace tolrep {

// Ends the scan in order when an end signal has arrived: polled before each block the reader
// takes from the file, so that the scan notices it within one block, however long a line or a
// run of NUL bytes is.
inline void CheckEndSignal() {
  if (const int signal = EndSignalArrived()) throw SignalEnd{signal};
}

}  // namespace tolrep
