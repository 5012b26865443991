#include "calls/run_calls.h"
#include "platform/arguments.h"

int main(int argc, char** argv) {
  return tolrep::RunCalls(tolrep::ProgramArguments(argc, argv));
}
