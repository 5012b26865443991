#pragma once
#include "platform/terminal.h"
#include "text/run_end.h"

namespace tolrep {

// Ends the scan in order when SIGTERM or SIGHUP has arrived (polled once per line read).
inline void CheckEndSignal() {
  if (const int signal = EndSignalArrived()) throw SignalEnd{signal};
}

}  // namespace tolrep
