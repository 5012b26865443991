#include "platform/stack_limit.h"

#include <signal.h>
#include <sys/resource.h>

#include <cstdint>
#include <cstring>

namespace tolrep {

namespace {

// The stack the fault is handled on: the program's own has no room left.
constexpr std::size_t HandlerStackSize = 64 * 1024;
alignas(16) char HandlerStack[HandlerStackSize];

// How far below the limit the fault of a stack that outgrew it can lie: the frame that did not
// fit, and the system's gap below the stack.
constexpr std::uintptr_t FaultReach = 1024 * 1024;

void (*End)() = nullptr;
std::uintptr_t StackTop = 0;     // near the top of the main stack
std::uintptr_t StackLimit = 0;   // its size limit in bytes
struct sigaction Previous {};    // the handling before ours

// True when the fault at address is the main stack growing past its limit: below the top, no
// farther than the limit and a frame below it. A fault there cannot be anything else, as the
// system grows the stack into that range until the limit.
bool IsStackFault(std::uintptr_t address) {
  return address < StackTop && StackTop - address <= StackLimit + FaultReach;
}

void OnFault(int signal, siginfo_t* info, void*) {
  if (End != nullptr && IsStackFault(reinterpret_cast<std::uintptr_t>(info->si_addr))) End();
  // Not ours: the faulting instruction runs again under the handling found.
  sigaction(signal, &Previous, nullptr);
}

}  // namespace

void EndRunWhenStackRunsOut(void (*end)()) {
  struct rlimit limit {};
  if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
  const char here = 0;
  StackTop = reinterpret_cast<std::uintptr_t>(&here);
  StackLimit = static_cast<std::uintptr_t>(limit.rlim_cur);
  End = end;
  stack_t handlerStack {};
  handlerStack.ss_sp = HandlerStack;
  handlerStack.ss_size = HandlerStackSize;
  if (sigaltstack(&handlerStack, nullptr) != 0) return;
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_sigaction = OnFault;
  action.sa_flags = SA_SIGINFO | SA_ONSTACK;
  sigemptyset(&action.sa_mask);
  sigaction(SIGSEGV, &action, &Previous);
}

}  // namespace tolrep
