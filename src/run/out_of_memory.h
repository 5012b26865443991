#pragma once
#include "output/console.h"
#include "output/report_channel.h"
#include "platform/terminal_facts.h"

namespace tolrep {

// From now on a failed allocation, or a stack that reaches its size limit, ends the run at once
// through the failure report "Out of memory": the report on standard output, the report file keeping what was written, the key
// wait as after any failure, the terminal put back, exit status 255 (or the end signal that
// arrived meanwhile). Nothing on that way needs, or gives back, memory or raises an exception:
// under a low memory limit there is no memory even for the exception that would carry the
// failure, and a stack that ran out inside the allocator leaves it locked. The objects are those
// of the run and must outlive it.
void EndRunWhenMemoryRunsOut(Console& console, ReportChannel& report, const TerminalFacts& facts);

// The failure text of "Out of memory", as FailureText gives it.
inline constexpr char OutOfMemoryText[] = "Out of memory in module TOLREP   at address 0000:0000";

}  // namespace tolrep
