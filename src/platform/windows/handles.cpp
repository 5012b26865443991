/*
 * Keeps open Windows handles in a fixed table of 16 slots and hands out each slot's index plus 3
 * as its number. A slot holding INVALID_HANDLE_VALUE is free: NumberHandle takes the first such
 * slot, HandleOf reads it, and ForgetHandle frees it for reuse.
 */
#include "platform/windows/handles.h"

#include <array>

namespace tolrep {

namespace {

constexpr int FirstFileNumber = 3;
// The run opens two files; a few more leave room for tests.
std::array<HANDLE, 16> OpenHandles = [] {
  std::array<HANDLE, 16> handles{};
  // Value-initialised handles are null, which NumberHandle would take for slots in use.
  handles.fill(INVALID_HANDLE_VALUE);
  return handles;
}();

}  // namespace

int NumberHandle(HANDLE handle) {
  for (std::size_t slot = 0; slot < OpenHandles.size(); ++slot) {
    if (OpenHandles[slot] != INVALID_HANDLE_VALUE) continue;
    OpenHandles[slot] = handle;
    return static_cast<int>(slot) + FirstFileNumber;
  }
  CloseHandle(handle);
  return -1;
}

HANDLE HandleOf(int fd) {
  switch (fd) {
    case 0:
      return GetStdHandle(STD_INPUT_HANDLE);
    case 1:
      return GetStdHandle(STD_OUTPUT_HANDLE);
    case 2:
      return GetStdHandle(STD_ERROR_HANDLE);
    default:
      break;
  }
  // 5 gives slot 2; 19 gives slot 16, past the end, hence INVALID_HANDLE_VALUE.
  const auto slot = static_cast<std::size_t>(fd - FirstFileNumber);
  return fd >= FirstFileNumber && slot < OpenHandles.size() ? OpenHandles[slot]
                                                            : INVALID_HANDLE_VALUE;
}

void ForgetHandle(int fd) {
  const auto slot = static_cast<std::size_t>(fd - FirstFileNumber);
  if (fd >= FirstFileNumber && slot < OpenHandles.size()) OpenHandles[slot] = INVALID_HANDLE_VALUE;
}

}  // namespace tolrep
