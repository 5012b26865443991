/*
 * Runs the command with the out-of-memory ending already set while arguments are gathered.
 */
#include "calls/calls_out_of_memory.h"
#include "calls/run_calls.h"
#include "platform/arguments.h"

int main(int argc, char** argv) {
  tolrep::EndCallsWhenMemoryRunsOut({});
  return tolrep::RunCalls(tolrep::ProgramArguments(argc, argv));
}
