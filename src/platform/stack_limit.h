#pragma once
// A stack that runs into the limit set on its size (ulimit -s), ended in order instead of by a
// crash.

namespace tolrep {

// From now on a fault of the program's stack against its size limit calls end, on a stack of
// its own: end leaves the process and needs little stack and no allocation. Any other fault
// goes on to whatever handled it before (a crash, or a sanitizer's report). Where the system
// gives the program's main stack no such limit, nothing changes.
void EndRunWhenStackRunsOut(void (*end)());

}  // namespace tolrep
