// The console held while the program draws on it, the one-key wait, and the console events of
// a run: the break keys ignored, a closing console window, a logoff and a shutdown noted so
// that the run can end in order.
#include <windows.h>

#include "platform/signals.h"
#include "platform/terminal.h"
#include "platform/windows/console_settings.h"

namespace tolrep {

namespace {

constexpr DWORD KeyWaitPauseMilliseconds = 300;
// How long a closing console, a logoff or a shutdown waits for the run to end in order; the
// system ends the process itself a little later.
constexpr DWORD OrderlyEndMilliseconds = 4000;
// What EndSignalArrived reports: a closed console window is the hang-up of a terminal, a
// logoff or shutdown the request to terminate, with the numbers POSIX gives them.
constexpr int ConsoleClosed = 1;
constexpr int SessionEnding = 15;
constexpr int BreakKey = 2;

volatile LONG EndSignal = 0;
volatile LONG WatchingEnds = 0;
volatile LONG BreakKeysEnd = 0;  // the break keys end the run (WatchBreakKeys)
HANDLE EndEvent = nullptr;  // set when an end arrives, so waits are cut short

BOOL WINAPI OnControlEvent(DWORD event) {
  if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {  // the break keys
    if (BreakKeysEnd == 0) return TRUE;
    if (InterlockedCompareExchange(&EndSignal, BreakKey, 0) != 0) FinishBySignal(BreakKey);
    if (EndEvent != nullptr) SetEvent(EndEvent);
    return TRUE;  // handled: the run ends in order
  }
  if (WatchingEnds == 0) return FALSE;
  const int signal = event == CTRL_CLOSE_EVENT ? ConsoleClosed : SessionEnding;
  if (InterlockedCompareExchange(&EndSignal, signal, 0) != 0) {
    // A second end: the run did not get out in time.
    PutConsoleSettingsBack();
    FinishBySignal(signal);
  }
  if (EndEvent != nullptr) SetEvent(EndEvent);
  // Returning lets the system end the process at once; the run ends it in order meanwhile.
  Sleep(OrderlyEndMilliseconds);
  return TRUE;
}

bool IsModifierKey(WORD key) {
  switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
      return true;
    default:
      return false;
  }
}

// Waits up to milliseconds for handle (or only for the time, when it is null); false when an
// end arrived first or the wait failed.
bool WaitUnlessEnded(HANDLE handle, DWORD milliseconds) {
  HANDLE waits[2] = {};
  DWORD count = 0;
  if (EndEvent != nullptr) waits[count++] = EndEvent;
  if (handle != nullptr) waits[count++] = handle;
  if (count == 0) {
    Sleep(milliseconds);
  } else if (WaitForMultipleObjects(count, waits, FALSE, milliseconds) == WAIT_FAILED) {
    return false;
  }
  return EndSignal == 0;
}

}  // namespace

void HoldTerminal(int) {
  // Nothing to take: a Windows console does not echo keys that nobody reads, and a console
  // program cannot be stopped and continued.
}

void ReleaseTerminal() {
  PutConsoleSettingsBack();
}

void PutTerminalBack() {
  PutConsoleSettingsBack();
}

bool TerminalResumed() {
  return false;
}

bool WaitForAnyKey() {
  if (!WaitUnlessEnded(nullptr, KeyWaitPauseMilliseconds)) return true;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  DWORD saved = 0;
  if (!GetConsoleMode(input, &saved)) return true;
  // Ctrl-C is just a key here, not a break.
  SetConsoleMode(input, saved & ~static_cast<DWORD>(ENABLE_PROCESSED_INPUT | ENABLE_LINE_INPUT |
                                                    ENABLE_ECHO_INPUT));
  FlushConsoleInputBuffer(input);
  while (WaitUnlessEnded(input, INFINITE)) {
    INPUT_RECORD record{};
    DWORD got = 0;
    if (!ReadConsoleInputW(input, &record, 1, &got)) break;
    if (got == 1 && record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
        !IsModifierKey(record.Event.KeyEvent.wVirtualKeyCode))
      break;
  }
  FlushConsoleInputBuffer(input);
  SetConsoleMode(input, saved);
  return true;
}

void IgnoreBreakKeys() {
  // Ignored by the process, and by the handler for Ctrl-Break, which the first does not cover.
  SetConsoleCtrlHandler(nullptr, TRUE);
  SetConsoleCtrlHandler(OnControlEvent, TRUE);
}

void WatchEndSignals() {
  if (EndEvent == nullptr) EndEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  InterlockedExchange(&WatchingEnds, 1);
  SetConsoleCtrlHandler(OnControlEvent, TRUE);
}

void WatchBreakKeys() {
  InterlockedExchange(&BreakKeysEnd, 1);
  SetConsoleCtrlHandler(OnControlEvent, TRUE);
}

void WatchBrokenPipes() {}

int EndSignalArrived() {
  return static_cast<int>(EndSignal);
}

// The status a console program gets when a console event ends it unhandled.
void FinishBySignal(int) {
  ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

}  // namespace tolrep
