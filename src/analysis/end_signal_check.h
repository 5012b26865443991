#pragma once
#include "platform/signals.h"
#include "text/run_end.h"

namespace tolrep {

// Ends the scan in order when an end signal has arrived: polled once per line the scan reads
// and once per block the reader takes from the file, so that one very long line or run of NUL
// bytes is no refuge from it.
inline void CheckEndSignal() {
  if (const int signal = EndSignalArrived()) throw SignalEnd{signal};
}

}  // namespace tolrep
