#pragma once
// A larger buffer for a pipe the console writes into, where the system has one to give.

namespace tolrep {

// When fd is a pipe, asks the system to let it hold about a megabyte, so that the writer is
// not held up by a reader that takes the bytes in smaller pieces. Where the system has no
// such setting, or refuses, nothing changes.
void WidenOutputPipe(int fd);

}  // namespace tolrep
