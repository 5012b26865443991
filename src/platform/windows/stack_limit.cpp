// A Windows program's stack is reserved whole when the program starts, at the size its image
// asks for; no limit is set on it from outside, so there is nothing to end in order.
#include "platform/stack_limit.h"

namespace tolrep {

void EndRunWhenStackRunsOut(void (*)()) {}

}  // namespace tolrep
