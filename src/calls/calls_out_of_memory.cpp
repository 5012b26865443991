/*
 * Keeps pointers to the run's names and installs a new-handler that reports, cleans up and exits
 * by them.
 */
#include "calls/calls_out_of_memory.h"

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

#include "calls/run_calls.h"

namespace tolrep {

namespace {

// The handler reads through these pointers, so a temporary name chosen after registration is still
// seen.
CallsAtHand AtHand;
std::atomic<bool> Ending = false;

[[noreturn]] void EndCallsOutOfMemory() {
  // A second thread that runs out meanwhile leaves the ending to the first.
  if (Ending.exchange(true)) {
    // Returning would make operator new try again.
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  std::fputs("tolrep-calls: ", stderr);
  if (AtHand.LogName != nullptr) {
    std::fputs(AtHand.LogName->c_str(), stderr);
    std::fputs(": ", stderr);
  }
  std::fputs(std::strerror(ENOMEM), stderr);
  std::fputs("\n", stderr);
  if (AtHand.Temporary != nullptr && !AtHand.Temporary->empty()) {
    std::error_code ignored;
    std::filesystem::remove(*AtHand.Temporary, ignored);
  }
  // Skips destructors and atexit handlers, which might allocate or wait.
  std::_Exit(CallsFileFailed);
}

}  // namespace

void EndCallsWhenMemoryRunsOut(const CallsAtHand& atHand) {
  AtHand = atHand;
  std::set_new_handler(EndCallsOutOfMemory);
}

}  // namespace tolrep
