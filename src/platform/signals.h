#pragma once
// The signals of a run: the break keys ignored, and the end signals noted so that the run can
// end in order.
#include "text/run_end.h"

namespace tolrep {

// Ignores the break keys (SIGINT), SIGPIPE and SIGXFSZ for the whole run.
void IgnoreBreakKeys();
// Catches the end signals: SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM,
// SIGPROF and SIGXCPU. The first sets a flag the run polls, so it can end in order; a second
// one puts the terminal back at once (restore bytes when the console is drawn on a terminal,
// settings as found) and ends the process by that signal.
void WatchEndSignals();
// Catches the break keys (SIGINT; on Windows Ctrl-C and Ctrl-Break) as one more end signal,
// for a program that the break keys may end: it then ends in order, as after SIGTERM.
void WatchBreakKeys();
// Catches SIGPIPE as one more end signal, for a run whose output is a file of its own making:
// sent to it, the signal would otherwise end the process with that file left behind. (No such
// signal on Windows.)
void WatchBrokenPipes();
// The end signal that arrived, or 0.
int EndSignalArrived();
// Ends the run in order (SignalEnd) when an end signal has arrived: polled wherever the run may
// go on for long, such as before each block the log reader takes and each entry of a wildcard's
// directory walk.
inline void StopOnEndSignal() {
  if (const int signal = EndSignalArrived()) throw SignalEnd{signal};
}
// Ends the process by the given signal, as if it had not been caught.
[[noreturn]] void FinishBySignal(int signal);

}  // namespace tolrep
