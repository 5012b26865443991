#pragma once
// The small numbers the rest of the program holds for open files, standing for Windows handles:
// 0, 1 and 2 are standard input, output and error; files opened by the program get 3 and up.
#include <windows.h>

namespace tolrep {

// A number for an open handle; -1 when no number is free (the handle is then closed).
int NumberHandle(HANDLE handle);
// The handle a number stands for; INVALID_HANDLE_VALUE for a number that is not in use.
HANDLE HandleOf(int fd);
// Gives the number back; the handle itself is not closed.
void ForgetHandle(int fd);

}  // namespace tolrep
