#include "run/out_of_memory.h"

#include <cstdlib>
#include <new>
#include <string_view>

#include "platform/files.h"
#include "platform/signals.h"
#include "platform/stack_limit.h"
#include "platform/terminal.h"

namespace tolrep {

namespace {

constexpr int FailureStatus = 255;

// The run's objects, for the one way out that cannot be handed them: a new-handler takes no
// arguments.
struct RunAtHand {
  Console* TheConsole = nullptr;
  ReportChannel* Report = nullptr;
  const TerminalFacts* Facts = nullptr;
};
RunAtHand AtHand;
bool Ending = false;

[[noreturn]] void EndOutOfMemory();

// In force from the program's start, before the run's objects exist.
const std::new_handler StartHandler = std::set_new_handler(EndOutOfMemory);

void Say(const Console& console, std::string_view text) {
  if (!console.Broken) WriteToTerminal(console.Fd, text.data(), text.size());
}

[[noreturn]] void EndOutOfMemory() {
  // Memory that ran out again on this way: only the terminal can still be put right.
  if (Ending) {
    PutTerminalBack();
    std::_Exit(FailureStatus);
  }
  Ending = true;
  if (AtHand.TheConsole == nullptr) {
    // Before the run began (its arguments being gathered): nothing is open or drawn yet.
    WriteToTerminal(1, "\r\n", 2);
    WriteToTerminal(1, OutOfMemoryText, sizeof OutOfMemoryText - 1);
    WriteToTerminal(1, "\r\n", 2);
    std::_Exit(FailureStatus);
  }
  Console& console = *AtHand.TheConsole;
  if (console.Mode.Smart) {
    console.Pending.clear();  // may end inside a sequence: not sent
    PutTerminalBack();
  } else {
    FlushConsole(console);
  }
  Say(console, "\r\n");
  Say(console, OutOfMemoryText);
  Say(console, "\r\n");
  ReportChannel& report = *AtHand.Report;
  if (report.Fd >= 0) {
    WriteToTerminal(report.Fd, report.Buffer.data(), report.Buffer.size());
    CloseFile(report.Fd);
  }
  // The log is left open to the program's end: closing it frees memory (its block, the ring of
  // the thread that reads ahead), and this way may have been taken inside the allocator, whose
  // lock is then held (a stack that ran out in malloc).
  if (KeyWaitWanted(*AtHand.Facts)) {
    Say(console, "\r\nHit any key to return to system");
    while (!WaitForAnyKey()) {
    }
    Say(console, "\r\n");
  }
  PutTerminalBack();
  if (const int signal = EndSignalArrived()) FinishBySignal(signal);
  std::_Exit(FailureStatus);
}

}  // namespace

void EndRunWhenMemoryRunsOut(Console& console, ReportChannel& report,
                             const TerminalFacts& facts) {
  AtHand = RunAtHand{&console, &report, &facts};
  std::set_new_handler(EndOutOfMemory);
  // The stack is memory too: one that reaches its size limit ends the same way.
  EndRunWhenStackRunsOut(EndOutOfMemory);
}

}  // namespace tolrep
